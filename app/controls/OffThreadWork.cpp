#include "app/controls/OffThreadWork.h"

#include "app/controls/WorkerThread.h"
#include "platform/Hooks.h"
#include "platform/gui/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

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

// The worker's messages wait for the window's thread, which answers them through the hook that
// was in place before the work began (the message boxes, or a test's answers).
class MessageRelay {
public:
    MessageRelay() : m_owner(std::this_thread::get_id())
    {
        m_previous = zem::SetMessageHook([this](const zem::MessageRequest& request) { return Relay(request); });
    }
    ~MessageRelay() { zem::SetMessageHook(m_previous); }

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
        const int answer = Answer(request);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        lock.lock();
        m_answer = answer;
        m_changed.notify_all();
    }

private:
    int Relay(const zem::MessageRequest& request)
    {
        if (std::this_thread::get_id() == m_owner)
            return Answer(request);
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

    int Answer(const zem::MessageRequest& request)
    {
        if (m_previous)
            return m_previous(request);
        // No hook was in place: the work's own thread would have answered so.
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        return request.buttons == zem::MessageButtons::YesNo || request.buttons == zem::MessageButtons::YesNoCancel
                   ? static_cast<int>(zem::IDYES)
                   : static_cast<int>(zem::IDOK);
    }

    std::thread::id m_owner;
    zem::MessageHook m_previous;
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
    worker.Start(work);
    while (worker.IsRunning()) {
        relay.Serve();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        zem::gui::WaitWhile([&worker] { return worker.IsRunning(); }, 4);
    }
    worker.Wait();
    QApplication::restoreOverrideCursor();
}
