// Copying timetables: one table, and committing or discarding the working tables of a school's
// objects. Budget: the working tables of 2,000 objects copy in under 20 ms. The class, teacher and
// room week timetable windows opened as the user sees them, each on its busiest object, on L240
// and malta-klikk: at most 100 ms and 200 ms of the window's thread.
#include "app/timetable/WeekTimetableDlg.h"
#include "base/TimeTable.h"
#include "base/ZemObject.h"
#include "platform/Text.h"

#include "GridBenchMain.h"
#include "ServedSchools.h"
#include "WindowServed.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The number is zero-padded to thirty digits after the kind, so every id has the same length:
// FakeId("p", 7) is "p", twenty-nine zeros, then "7".
std::string FakeId(const char* kind, int n) { return zem::Format("%s%030d", kind, n); }

// About thirty lessons over the week, a few odd/even cells and a few shared cells with further lessons.
void Fill(CCourseTable& table, int seed)
{
    // Counts the lessons placed so far; it picks each lesson's plan id and which cells become
    // odd/even or shared.
    int placed = 0;
    for (int day = 0; day < 6; ++day) {
        for (int segment = 0; segment < 2; ++segment) {
            // Segment 0 has four sections and segment 1 two, so six periods a day and thirty-six
            // cells over six days.
            for (int section = 0; section < (segment == 0 ? 4 : 2); ++section) {
                // About one cell in four stays free; with seed 1, day 0, segment 0, section 3 is
                // skipped because 0 + 0 + 3 + 1 is 4.
                if ((day + segment + section + seed) % 4 == 0)
                    continue;
                CCourseTableNode& cell = table.GetNode(day, segment, section);
                // Plan ids wrap at 1800 and rooms at 90, so many tables share ids, as objects of
                // one school would.
                const int plan = (seed * 7 + placed) % 1800;
                cell.data(1) = CCourseTableNode::NodeData(FakeId("p", plan), FakeId("r", plan % 90), 0);
                // Every ninth lesson, the first included, gets a second entry with no room, marked
                // -1.
                if (placed % 9 == 0) {
                    cell.SetInterleave(true);
                    cell.data(2) = CCourseTableNode::NodeData(FakeId("p", plan + 1), std::string(), -1);
                }
                // Every eleventh lesson, the first included, gets a partner lesson combined into
                // it, so lesson 0 is both odd/even and shared.
                if (placed % 11 == 0) {
                    CCourseTableNode partner;
                    partner.data(1) = CCourseTableNode::NodeData(FakeId("p", plan + 2), FakeId("r", 1), 1);
                    cell.Combine(partner);
                }
                table.SetValue(day, segment, section, CTimeTable::kFullUsed);
                ++placed;
            }
        }
    }
}

void BM_CopyCourseTable(benchmark::State& state)
{
    CCourseTable source;
    Fill(source, 1);
    CCourseTable target;
    for (auto _ : state) {
        // Assigns into an existing table, timing the assignment rather than construction;
        // ClobberMemory keeps the copy from being dropped.
        target = source;
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    // Reports only sizeof(CCourseTable) per copy.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(CCourseTable)));
}
BENCHMARK(BM_CopyCourseTable);

void BM_CopyConstructCourseTable(benchmark::State& state)
{
    CCourseTable source;
    Fill(source, 2);
    for (auto _ : state) {
        // Each iteration times the copy constructor together with one allocation and its release.
        auto copy = std::make_unique<CCourseTable>(source);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyConstructCourseTable);

std::vector<std::unique_ptr<CZemTableObject>> MakeObjects(int count)
{
    std::vector<std::unique_ptr<CZemTableObject>> objects;
    for (int i = 0; i < count; ++i) {
        auto object = std::make_unique<CZemTableObject>();
        object->SetId(FakeId("o", i));
        // The index as seed varies the pattern of skipped, odd/even and shared cells between
        // objects.
        Fill(object->GetTempTable(), i);
        objects.push_back(std::move(object));
    }
    return objects;
}

void BM_SaveTempTable(benchmark::State& state)
{
    // The objects, 2,000 by the Arg below, are built before timing, so only the saves are
    // measured.
    const auto objects = MakeObjects(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& object : objects)
            object->SaveTempTable();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveTempTable)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadTempTable(benchmark::State& state)
{
    const auto objects = MakeObjects(static_cast<int>(state.range(0)));
    // Each working table is saved once before timing, so every timed read has a saved table behind
    // it.
    for (const auto& object : objects)
        object->SaveTempTable();
    for (auto _ : state) {
        for (const auto& object : objects)
            object->ReadTempTable();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadTempTable)->Arg(2000)->Unit(benchmark::kMillisecond);

// The object of the kind with the most lessons.
std::string BusiestOf(const CScheduleTask& task, int kind)
{
    const CZemObjectList& objects = kind == TABLE_CLASS     ? task.GetClassInfoList()
                                    : kind == TABLE_TEACHER ? task.GetTeacherInfoList()
                                                            : task.GetRoomInfoList();
    std::string busiest;
    // Starting at -1 lets an object with no used slot still be chosen; an empty list returns an
    // empty id.
    int most = -1;
    for (const auto& [id, object] : objects) {
        const CCourseTable& table = static_cast<const CZemTableObject*>(object)->GetTable(true);
        int used = 0;
        // Counts the used slots over the school's structure; the strict comparison below keeps the
        // first of equally busy objects.
        ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& slot) { used += table.IsUsed(slot) ? 1 : 0; });
        if (used > most) {
            most = used;
            busiest = id;
        }
    }
    return busiest;
}

void BM_OpenWeekTimetable(benchmark::State& state, const std::string& name, int kind)
{
    // The busiest object is found once; each iteration opens a new dialog on it.
    const std::string objectId = BusiestOf(*UseServedSchool(name).task, kind);
    ServedCounters counters;
    for (auto _ : state)
        counters.Add(state, OpenServed([&] {
            auto dialog = std::make_unique<CWeekTimetableDlg>();
            dialog->SetInitialObject(kind, objectId);
            return dialog;
        }));
    counters.Report(state);
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterForSchools("BM_OpenClassTimetable", [](benchmark::State& state, const std::string& school) {
        BM_OpenWeekTimetable(state, school, TABLE_CLASS);
    });
    RegisterForSchools("BM_OpenTeacherTimetable", [](benchmark::State& state, const std::string& school) {
        BM_OpenWeekTimetable(state, school, TABLE_TEACHER);
    });
    RegisterForSchools("BM_OpenRoomTimetable", [](benchmark::State& state, const std::string& school) {
        BM_OpenWeekTimetable(state, school, TABLE_ROOM);
    });
    // Records the type sizes with the results, beside the bytes counted by the copy benchmark.
    benchmark::AddCustomContext("sizeof(CCourseTableNode)", std::to_string(sizeof(CCourseTableNode)));
    benchmark::AddCustomContext("sizeof(CCourseTable)", std::to_string(sizeof(CCourseTable)));
    benchmark::AddCustomContext("sizeof(CZemTableObject)", std::to_string(sizeof(CZemTableObject)));
    // The lambda given here empties the served schools and clears the program's services.
    return RunGridBenchmarks(argc, argv, [] {
        ServedSchools().clear();
        SetAppServices(nullptr);
    });
}
