#pragma once
// The window's thread as a user feels it: a timer on that thread ticks every millisecond, and the
// longest wall time between two ticks is the longest the thread kept the window from answering;
// beside it the wall time of the whole step and the thread's own CPU time.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

class WindowGaps {
public:
    WindowGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            Tick();
            ++m_ticks;
        });
    }

    // From now on; the step begins.
    void Start()
    {
        m_longest = 0;
        m_wall.start();
        m_lastTick = 0;
        m_cpuStart = ThreadCpuMs();
        m_timer.start();
    }
    // The step has ended (the window is served): the gap up to now counts too.
    void Stop()
    {
        Tick();
        m_timer.stop();
        m_wallMs = m_wall.nsecsElapsed() / 1e6;
        m_cpuMs = ThreadCpuMs() - m_cpuStart;
    }

    double LongestGapMs() const { return m_longest; }
    double WallMs() const { return m_wallMs; }
    double CpuMs() const { return m_cpuMs; }
    // The timer's ticks so far: one after a step means what was queued before it is done.
    int Ticks() const { return m_ticks; }

    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    }

private:
    void Tick()
    {
        const double now = m_wall.nsecsElapsed() / 1e6;
        m_longest = std::max(m_longest, now - m_lastTick);
        m_lastTick = now;
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    double m_lastTick = 0;
    double m_longest = 0;
    double m_wallMs = 0;
    double m_cpuMs = 0;
    double m_cpuStart = 0;
    int m_ticks = 0;
};
