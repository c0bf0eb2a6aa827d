#pragma once
// A window's event measured as the user sees it: from the click until the window is served (shown,
// painted, and whatever it waits for done), the wall time, the window thread's CPU, and the
// longest time that thread could not turn its event loop, found by a 1 ms timer ticking on it.
#include "BenchSchools.h"
#include "WindowGaps.h"
#include "platform/gui/Dialog.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

struct ServedTimes {
    double wallMs = 0;
    double cpuMs = 0;
    double longestGapMs = 0;
};

class ServedMeter {
public:
    // The click happens after this, on the same thread.
    void Start() { m_gaps.Start(); }

    // Turns the event loop until `served` holds and a tick came after it, so that what was queued
    // before (the paint of the shown window) is done.
    ServedTimes Finish(const std::function<bool()>& served = {})
    {
        while (served && !served())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int ticks = m_gaps.Ticks();
        while (m_gaps.Ticks() == ticks)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_gaps.Stop();
        return {m_gaps.WallMs(), m_gaps.CpuMs(), m_gaps.LongestGapMs()};
    }

private:
    WindowGaps m_gaps;
};

// The worst of the iterations as counters; the iteration's time is its longest gap.
class ServedCounters {
public:
    void Add(benchmark::State& state, const ServedTimes& times)
    {
        m_worst.wallMs = std::max(m_worst.wallMs, times.wallMs);
        m_worst.cpuMs = std::max(m_worst.cpuMs, times.cpuMs);
        m_worst.longestGapMs = std::max(m_worst.longestGapMs, times.longestGapMs);
        state.SetIterationTime(times.longestGapMs / 1e3);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["wall_ms"] = m_worst.wallMs;
        state.counters["cpu_ms"] = m_worst.cpuMs;
        state.counters["gap_ms"] = m_worst.longestGapMs;
    }

private:
    ServedTimes m_worst;
};

// Opens the dialog the maker builds modally, as the program does, from the click until it is
// served; the modal hook then lets it go.
template <class MakeDialog>
ServedTimes OpenServed(MakeDialog make, const std::function<bool()>& served = {})
{
    ServedMeter meter;
    ServedTimes times;
    const zem::gui::ModalHook previous = zem::gui::SetModalHook([&](zem::gui::Dialog&) { times = meter.Finish(served); });
    meter.Start();
    {
        auto dialog = make();
        dialog->DoModal();
    }
    zem::gui::SetModalHook(previous);
    return times;
}

// Names the benchmark by its school and registers it once for every school there is.
template <class Fn>
void RegisterForSchools(const char* name, Fn fn)
{
    for (const std::string& school : BenchSchoolNames())
        benchmark::RegisterBenchmark((std::string(name) + "/" + school).c_str(), fn, school)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
}
