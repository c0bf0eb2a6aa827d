#pragma once
// The reverse import's judgement of a sheet before anything changes: its teaching time against the
// task's, what an import would make and leave, and the task's limits.
#include "app/output/import/ReverseImportSheet.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class CScheduleTask;
class CSchoolStructure;

namespace zem::import {

// What a preview finds: the classes and the teaching time of the sheet.
struct MasterPreview {
    std::vector<std::string> classes;
    int days = 0;
    int periods = 0;
    int perDay = 0;
    // Periods titled "早…" and "自…" (morning reading, evening self-study), over the whole week.
    int morningReading = 0;
    int selfStudy = 0;
    // The period titles of the columns, over the whole week.
    std::vector<std::string> titles;
    bool stopped = false;
};
MasterPreview PreviewMasterSheet(const CMasterSheet& sheet, const std::atomic<bool>* stop = nullptr);

enum class MasterVerdict { Matches, NotAcross, Differs };
// Whether the sheet's days and periods a day are the task's, with its morning reading and evening
// self-study or without them, matched by their count; where the sheet titles periods "早…", "自…"
// or "晚…", also that they stand where the task's periods of that kind are.
MasterVerdict JudgeMasterSheet(const MasterPreview& preview, const CSchoolStructure& week);
// Whether the sheet's columns hold the morning-reading and self-study periods too.
bool MasterShowsSelfStudy(const MasterPreview& preview, const CSchoolStructure& week);
// The log's line for the verdict.
const char* MasterVerdictText(MasterVerdict verdict);
// What differs between the sheet's teaching time and the task's: the counts, or the titles that do
// not fit their periods.
std::string MasterDifferenceText(const MasterPreview& preview, const CSchoolStructure& week);
// The preview's line when the sheet leaves out morning-reading or self-study periods the task has,
// whose lessons the import then leaves unplaced; empty when it leaves out none.
std::string MasterSelfStudyNote(const MasterPreview& preview, const CSchoolStructure& week);
// The log's lines of a preview, verdict excluded.
std::string MasterPreviewText(const MasterPreview& preview);

// The names of what an import makes or made, by kind.
struct MadeObjects {
    std::vector<std::string> classes, subjects, teachers, rooms, plans, selfStudy, fixedTimes;
    bool IsEmpty() const;
    // A line a kind: its count and names, the first twenty and how many more.
    std::string Text() const;
};

// What an import of the sheet would add to the task, counted and named without changing it, the
// layout its cells were read by, and the names of the sheet that look like short names the task lacks.
struct MasterAdditions {
    std::size_t classes = 0, subjects = 0, teachers = 0, rooms = 0, plans = 0, selfStudy = 0;
    std::vector<std::string> unknownShortNames;
    MadeObjects names;
    std::string layout;
};
MasterAdditions CountMasterAdditions(const CScheduleTask& task, const CMasterSheet& sheet);
// Empty when the task can take what the sheet adds; else the message naming the limit passed.
std::string CheckMasterLimits(const CScheduleTask& task, const MasterAdditions& added);
// The preview's lines of what an import would do: the layout its cells are read by, what it would
// make, and the cells it would leave, each with its class, period and reason. The task unchanged.
std::string MasterForecastText(CScheduleTask& task, const CMasterSheet& sheet, const MasterAdditions& added);
// The preview's line about short names the task lacks; empty when there are none.
std::string ShortNamesText(const MasterAdditions& added);

}  // namespace zem::import
