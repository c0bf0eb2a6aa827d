#include "app/controls/OffThreadWork.h"

#include "app/controls/WorkerThread.h"
#include "platform/Hooks.h"
#include "platform/gui/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// Clicks and keys meant for the busy window are dropped, not kept for after: a second click on
// the button that started the work must not start it again.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInput(event->type()) || !m_window || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        return widget->window() == m_window || m_window->isAncestorOf(widget);
    }

private:
    static bool IsInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    QWidget* m_window;
};

// The worker's messages wait for the window's thread, which shows them as if the work ran there
// (through the message boxes, or a test's answers).
class MessageRelay {
public:
    // Answers the message the worker waits on, if any; on the window's thread.
    void Serve()
    {
        std::unique_lock lock(m_mutex);
        if (!m_request || m_answer)
            return;
        const zem::MessageRequest request = *m_request;
        lock.unlock();
        // The message box is the user's to answer: no busy cursor over it.
        QApplication::restoreOverrideCursor();
        const int answer = zem::ShowMessage(request);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        lock.lock();
        m_answer = answer;
        m_changed.notify_all();
    }

    // On the worker: waits for the window's thread to answer.
    int Relay(const zem::MessageRequest& request)
    {
        std::unique_lock lock(m_mutex);
        // One worker message at a time.
        m_changed.wait(lock, [this] { return !m_request; });
        m_request = request;
        m_answer.reset();
        m_changed.wait(lock, [this] { return m_answer.has_value(); });
        const int answer = *m_answer;
        m_request.reset();
        m_answer.reset();
        m_changed.notify_all();
        return answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<zem::MessageRequest> m_request;
    std::optional<int> m_answer;
};

}  // namespace

void RunOffWindowThread(QWidget* window, const std::function<void()>& work)
{
    const InputBlocker blocker(window);
    MessageRelay relay;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CWorkerThread worker;
    worker.Start([&relay, &work] {
        const zem::ThreadMessageRedirect redirect(
            [&relay](const zem::MessageRequest& request) { return relay.Relay(request); });
        work();
    });
    while (worker.IsRunning()) {
        relay.Serve();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        zem::gui::WaitWhile([&worker] { return worker.IsRunning(); }, 4);
    }
    worker.Wait();
    QApplication::restoreOverrideCursor();
}
