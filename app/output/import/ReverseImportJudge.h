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

// A day as the sheet titles it, with the periods titled under it up to the next day's title.
struct MasterDay {
    std::string title;  // empty for periods before the first day's title
    int periods = 0;
};

// What a preview finds: the sheet read, its classes and its teaching time.
struct MasterPreview {
    std::string sheetName;
    std::vector<std::string> classes;
    std::vector<MasterDay> dayColumns;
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
// The names of the sheet's class rows, as the preview lists them.
std::vector<std::string> MasterClassNames(const CMasterSheet& sheet);

// OtherDayOrder: the task's days, in another order, which only the file can change.
enum class MasterVerdict { Matches, NotAcross, Differs, OtherDayOrder };
// Whether the sheet's days are the task's days in the task's order, by their titles, and each day's
// periods the task's, with its morning reading and evening self-study or without them, matched by
// their count; where the sheet titles periods "早…", "自…" or "晚…", also that they stand where the
// task's periods of that kind are.
MasterVerdict JudgeMasterSheet(const MasterPreview& preview, const CSchoolStructure& week);
// Whether the sheet's columns hold the morning-reading and self-study periods too.
bool MasterShowsSelfStudy(const MasterPreview& preview, const CSchoolStructure& week);
// The log's line for the verdict.
const char* MasterVerdictText(MasterVerdict verdict);
// What differs between the sheet's teaching time and the task's: the counts, the days whose periods
// are more or fewer, the order of the days, or the titles that do not fit their periods.
std::string MasterDifferenceText(const MasterPreview& preview, const CSchoolStructure& week);
// The preview's line when the sheet leaves out morning-reading or self-study periods the task has:
// what the task's timetables hold of them stays there, the rest of their lessons unplaced; empty when
// it leaves out none.
std::string MasterSelfStudyNote(const MasterPreview& preview, CScheduleTask& task);
// The log's line naming the sheet read; empty when the workbook did not name it.
std::string MasterSheetNameText(const MasterPreview& preview);
// The log's lines of a preview, verdict excluded.
std::string MasterPreviewText(const MasterPreview& preview);
// Why the sheet is no class master timetable though laid out as one: its rows name the task's
// teachers or rooms, its title says so, or its cells hold classes where subjects stand; or it has
// no class at all. Empty for a sheet of classes.
std::string OtherMasterText(const CScheduleTask& task, const CMasterSheet& sheet, const MasterPreview& preview);
// The sheet as an import into the task reads it: a table below the first whose rows are the task's
// teachers or rooms, or whose cells hold classes where subjects stand, is left, named.
CMasterSheet SheetForTask(const CScheduleTask& task, const CMasterSheet& sheet);

// The names of what an import makes or made, by kind.
struct MadeObjects {
    std::vector<std::string> classes, subjects, teachers, rooms, plans, selfStudy, fixedTimes;
    bool IsEmpty() const;
    // A line a kind: its count and names, the first twenty and how many more.
    std::string Text() const;
};

// What an import of the sheet would add to the task at most, counted without changing it, so that a
// sheet far beyond the task's limits is refused before anything is made; the layout its cells are
// read by, and the names of the sheet that look like short names the task lacks.
struct MasterAdditions {
    std::size_t classes = 0, subjects = 0, teachers = 0, rooms = 0, plans = 0, selfStudy = 0;
    std::vector<std::string> unknownShortNames;
    std::string layout;
};
MasterAdditions CountMasterAdditions(const CScheduleTask& task, const CMasterSheet& sheet);
// Empty when the task can take what the sheet adds; else the message naming the limit passed.
std::string CheckMasterLimits(const CScheduleTask& task, const MasterAdditions& added);
// The preview's line about short names the task lacks; empty when there are none.
std::string ShortNamesText(const MasterAdditions& added);

}  // namespace zem::import
