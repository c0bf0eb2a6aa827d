#pragma once
// The reverse import: a class master timetable laid out across ("横排": a row per class, a column
// per period of the week) read back into a task. The sheet is read once and kept; its preview
// compares its teaching time with the task's, and the import creates the classes, subjects,
// teachers, rooms and plans it names and places every lesson in the working timetables.
// Nothing here shows a window: lines for the log go to a callback.
#include "app/output/workbook/WorkbookReader.h"
#include "base/ChangeCheck.h"
#include "base/TaskUndo.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CScheduleTask;
class CSchoolStructure;
class CTaskHelper;
class CClassInfo;
class CCourseInfo;
class CRoomInfo;
class CZemObject;
class CZemObjectList;
struct tagTABLE_NODE;

namespace zem::import {

// A cell's text as the reverse import reads it: a text as it stands, a number as NumberCellText
// gives it, a date as its day; carriage returns taken out and each line's blanks trimmed, a
// run of them kept as one: a blank parts the teachers of a lesson ("刘强 孙丽").
std::string MasterCellText(const zem::workbook::CellValue& value);

// One class of the sheet: its name and one cell per data column, each already joined with the
// cell under it when the class takes two rows (CellParts parts them again).
struct MasterClassRow {
    int row = 0;
    std::string name;
    std::vector<std::string> cells;
};

// A class master timetable as read from a sheet. A value merged over several columns of a class
// row stands in each of them (a double lesson); merges in the header rows are left as they are,
// so that a day's title counts once.
class CMasterSheet {
public:
    explicit CMasterSheet(zem::workbook::SheetData sheet);

    // The row of the day titles (the period titles are the next), and the column of the class names.
    int HeaderRow() const { return m_headerRow; }
    int FirstColumn() const { return m_firstColumn; }
    int LastRow() const { return m_sheet.LastRow(); }
    int LastColumn() const { return m_sheet.LastColumn(); }
    bool IsEmpty() const { return m_sheet.IsEmpty(); }

    std::string Text(int row, int column) const;
    // The class rows from the third row of the layout down; a row with an empty class cell
    // belongs to the class above it, joined to its cells by kRowJoin.
    std::vector<MasterClassRow> ClassRows() const;

private:
    zem::workbook::SheetData m_sheet;
    int m_headerRow = 0;
    int m_firstColumn = 0;
    // Areas merged over columns, by their top row, ordered by their first column.
    std::map<int, std::vector<zem::workbook::MergedArea>> m_merges;
};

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

// Reads the workbook's sheet for the reverse import; false with the reason the user reads.
bool ReadMasterSheet(const std::string& path, std::unique_ptr<CMasterSheet>& sheet, std::string& error);

// Half lessons as the task writes a weekly count: "3", "2.5".
std::string HalvesText(int halves);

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

// The task's subjects, teachers and rooms by name and by short name.
struct MasterNames;
// How the sheet writes its lesson cells.
struct MasterLayout;

// What an import did with the sheet's lessons, and what the task's plans still lack; lessons as the
// plans count them, in halves, so that a lesson of odd or even weeks counts half.
struct ReverseImportTally {
    int placed = 0;    // put in the timetables
    int already = 0;   // found where the sheet puts them
    int refused = 0;   // cells and week parts not imported, each named in the log
    int unplaced = 0;  // the plans' weekly lessons that have no place after the import
};

// Imports class rows into the working timetables of a task. The caller commits them afterwards
// (CTaskHelper::SaveTempTables) and saves the basic data.
class CReverseImporter {
public:
    CReverseImporter(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts);
    ~CReverseImporter();
    CReverseImporter(const CReverseImporter&) = delete;
    CReverseImporter& operator=(const CReverseImporter&) = delete;

    // A line for the log; a refused lesson also counts as a conflict.
    std::function<void(const std::string& line)> log;

    // Fills the class's periods of the week, in day order and, within a day, morning reading,
    // forenoon, afternoon, night and evening self-study, from the cells.
    void ImportClassRow(const std::string& className, const std::vector<std::string>& cells);
    // One cell's lesson for a week part (0 every week, 1 odd, 2 even weeks).
    void ImportCell(const std::string& className, int day, int segment, int section, int half,
                    const std::string& text);

    // After the last row: a combined class the import made that holds one class is none, and the
    // plans it made record their double periods.
    void Finish();

    bool ConflictsReported() const { return m_conflicts > 0; }
    // Lessons of the sheet not placed: refused by a check, or naming no plan of the task that fits.
    int Conflicts() const { return m_conflicts; }
    int PlacedLessons() const { return m_placed; }
    // What the import will leave of the sheet, as the log names it: the cells that do not fit its
    // layout, and those of a class the task plans that fill none of its plans. The task unchanged.
    std::vector<std::string> LessonsLeft() const;
    // The classes' no-lesson times the import made for the activities of the sheet, named.
    const std::vector<std::string>& MadeFixedTimes() const { return m_madeFixedTimes; }
    // The counts of the import so far, with the lessons the plans count and the timetables lack.
    ReverseImportTally Tally() const;

    // What one cell made, undone when its lesson is refused.
    struct Made;
    // Classes the sheet shows taught one lesson together, made one combined class.
    struct CombinedGroup;
    // What a cell shows of one of the task's own plans.
    struct OwnPlanMatch;

private:
    CClassInfo& ClassNamed(const std::string& name);
    void ImportLesson(CClassInfo& cls, const tagTABLE_NODE& node, int half, const std::string& text);
    CZemObject* Named(CZemObjectList& list, const std::string& name, Made& made);
    CRoomInfo* RoomFor(const std::string& name, const tagTABLE_NODE& node, int half, Made& made);
    void PreferPlannedTeachers(const CClassInfo& cls, const std::string& subjectId, const std::vector<std::string>& names,
                               const std::string& roomId, const tagTABLE_NODE& node,
                               std::vector<std::string>& teacherIds) const;
    CCourseInfo* PlanFor(CClassInfo& cls, const std::string& subjectId, const std::vector<std::string>& teacherIds,
                         const std::string& roomId, const tagTABLE_NODE& node, int half, Made& made);
    CCourseInfo* MakePlan(CClassInfo& cls, const std::string& subjectId, const std::vector<std::string>& teacherIds,
                          std::size_t ownTeachers, const std::string& roomId, int type, int half, Made& made);
    void JoinCombined(CCourseInfo& plan, CombinedGroup& group, Made& made);
    void ImportActivity(CClassInfo& cls, const tagTABLE_NODE& node, const std::string& text);
    OwnPlanMatch MatchOwnPlan(const CClassInfo& cls, const tagTABLE_NODE& node, const std::string& text) const;
    void PlaceOwnLesson(CClassInfo& cls, const tagTABLE_NODE& node, int half, const OwnPlanMatch& match,
                        const std::string& text);
    void Undo(Made& made);
    void RecordDoublePeriods();
    void Conflict(const std::string& line);
    std::string SharedNameText(const std::vector<std::string>& teacherIds, const tagTABLE_NODE& node) const;
    // The log's line for a cell not imported, and why.
    void Refuse(const std::string& className, const tagTABLE_NODE& node, const std::string& why, const std::string& text);
    // Why a cell of the class is not read, or empty.
    std::string Misfit(const std::string& className, const tagTABLE_NODE& node, const std::string& cell) const;
    std::string PartnerWithout(const tagTABLE_NODE& node, int half, const CCourseInfo& plan) const;
    void IndexPlans();
    void FindCombinedGroups();

    CScheduleTask& m_task;
    const CMasterSheet& m_sheet;
    bool m_checkConflicts;
    std::unique_ptr<CTaskHelper> m_helper;
    int m_priority = 0;
    int m_conflicts = 0;
    int m_placed = 0;
    int m_placedHalves = 0;
    int m_alreadyHalves = 0;
    // The plans by class, subject, teacher, room and kind, in display order.
    std::map<std::string, std::vector<CCourseInfo*>> m_plans;
    // The plans the task held when the import began: their weekly counts stay the user's.
    std::set<const CCourseInfo*> m_ownPlans;
    // The same by class id: a class the task planned has its cells read as lessons of these plans.
    std::map<std::string, std::vector<CCourseInfo*>> m_ownPlansOfClass;
    std::set<const CRoomInfo*> m_madeRooms;
    std::set<std::string> m_madeTeachers;
    std::unique_ptr<MasterNames> m_names;
    std::unique_ptr<MasterLayout> m_layout;
    // The sheet's cells by class name and slot, for a combined class's partners.
    std::map<std::string, std::string> m_cells;
    // The classes the import made, by id, and the no-lesson times of classes it made, as named.
    std::vector<std::string> m_madeClasses;
    std::vector<std::string> m_madeFixedTimes;
    bool m_selfStudyShown = true;
    // The combined classes the sheet shows, and each of their cells by class and slot.
    std::map<std::string, std::unique_ptr<CombinedGroup>> m_groups;
    std::map<std::string, CombinedGroup*> m_groupOfCell;
};

// Commits the working timetables and saves input.xml and output.xml; empty, or the one text that
// says the failure: kReverseImportSaveFailed, then the file and the reason the task gave.
std::string SaveReverseImport(CScheduleTask& task);
constexpr const char* kReverseImportSaveFailed = "保存排课任务失败，反导入的数据和课表都没有保存";

// The task's rules and lists as they stood before an import, asked after its last row and before
// its save. Each lesson was placed by the placement's own check, or knowingly without it; what the
// whole import broke besides is listed with its end. An import that leaves a record wrong, changes
// a weekly count of the task's own plans or passes a limit is undone whole: the task is as it was,
// nothing saved.
class CReverseImportCheck {
public:
    // Taken with the working timetables equal to the committed ones, before the first row.
    explicit CReverseImportCheck(CScheduleTask& task);

    // What the import brought; when it is refused, the task has been put back.
    ChangeFindings Finish();
    static bool Refuses(const ChangeFindings& findings) { return findings.Refuses(); }
    // Puts the task back as it was before the first row: a save that failed leaves memory as the files.
    void PutBack() { m_undo.Restore(); }
    // The objects new in the task's lists since the check was taken, by kind, in display order.
    MadeObjects Made() const;

private:
    CScheduleTask& m_task;
    CChangeCheck m_check;
    CTaskUndo m_undo;
    std::vector<std::set<std::string>> m_ids;  // the ids of each list of MadeObjects, before
};

// "反导入完成", what became of the sheet's lessons, what the import made, and the rules it broke
// when it broke any.
std::string ReverseImportDoneText(const ReverseImportTally& tally, const ChangeFindings& findings,
                                  const MadeObjects& made = {});

struct ReverseImportResult {
    int classes = 0;
    int lessons = 0;
    int conflicts = 0;
    ReverseImportTally tally;
    // The limit the sheet would pass or the rule the import would break (nothing changed), or a
    // failed save (nothing changed either).
    std::string error;
    ChangeFindings findings;  // what the saved import broke, kept with the lessons
    MadeObjects made;         // what the saved import made
};

// One import of a sheet into the task: started, fed the sheet's class rows one at a time, finished.
// The dialog drives it a row a step; ImportMasterSheet in one loop.
class CReverseImportSession {
public:
    CReverseImportSession(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                          std::function<void(const std::string& line)> log = {});
    ~CReverseImportSession();

    // The limits asked before anything changes, then the working timetables taken from the files:
    // false, with the result's error, when the sheet is refused.
    bool Start();
    // The next class row; false once none is left.
    bool ImportNextRow();
    // After the last row, or a stop: the rules asked, the task saved or put back whole.
    ReverseImportResult Finish();

private:
    CScheduleTask& m_task;
    const CMasterSheet& m_sheet;
    bool m_checkConflicts;
    std::function<void(const std::string& line)> m_log;
    std::vector<MasterClassRow> m_rows;
    std::size_t m_next = 0;
    ReverseImportResult m_result;
    std::unique_ptr<CReverseImportCheck> m_check;
    std::unique_ptr<CReverseImporter> m_importer;
};

// The whole import without a window: the limits checked, every class row of the sheet, then the saves. The working
// timetables are those of the task's files at the start.
ReverseImportResult ImportMasterSheet(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                      const std::function<void(const std::string& line)>& log = {});

}  // namespace zem::import
