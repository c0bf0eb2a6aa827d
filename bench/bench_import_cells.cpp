// The cost of one cell in the imports, over cells of 10 to 100,000 pieces (the largest a 400 KB
// cell): the reverse import's cut of a lesson's teachers, as every reading of a cell does it (the
// lesson read from the cell's text, its teachers cut where the school's names fit); the lesson of a
// cell of full-width parentheses; the split of a list of names (a plan's crossing, a group's
// members). The fitted complexity says how the cost grows with the pieces.
//   bench_import_cells [--benchmark_filter=Cut]
#include "app/output/import/ReverseImportSheet.h"
#include "app/shared/Strings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A lesson's cell: the subject, then `pieces` one-character names between blanks.
std::string CellOfNames(std::int64_t pieces)
{
    std::string cell = "数学\n李";
    for (std::int64_t i = 1; i < pieces; ++i)
        cell += " 李";
    return cell;
}

void BM_CutOfACell(benchmark::State& state)
{
    const std::string cell = CellOfNames(state.range(0));
    // A school's teachers: none of them is the cell's one-character name.
    const std::set<std::string> teachers = {"张三", "李四", "王芳", "刘强"};
    const auto known = [&](const std::string& name) { return teachers.count(name) > 0; };
    for (auto _ : state) {
        const zem::import::Lesson lesson = zem::import::SplitLesson(cell);
        benchmark::DoNotOptimize(zem::import::CutTeachers(lesson, known));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutOfACell)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_LessonOfParentheses(benchmark::State& state)
{
    std::string cell = "数学\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        cell += "（";
    for (auto _ : state)
        benchmark::DoNotOptimize(zem::import::SplitLesson(cell));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LessonOfParentheses)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_SplitOfAList(benchmark::State& state)
{
    std::string cell = "李";
    for (std::int64_t i = 1; i < state.range(0); ++i)
        cell += ",李";
    for (auto _ : state) {
        std::vector<std::string> separators = {"，", ",", "#"};
        std::vector<std::string> pieces;
        benchmark::DoNotOptimize(SplitNameList(cell, separators, &pieces, false));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitOfAList)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
