#pragma once
// The reverse import of a class master timetable, from its start to its end: one session that the
// preview dialog drives a class row a step and the windowless import in one loop; the task's check
// asked after the last row, the import saved or put back whole, and the closing text.
#include "app/output/import/ReverseImportJudge.h"
#include "app/output/import/ReverseImportSheet.h"
#include "app/output/import/ReverseImporter.h"
#include "base/ChangeCheck.h"
#include "base/TaskUndo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CScheduleTask;

namespace zem::import {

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

// What became of the sheet's lessons: placed, found in place, left, and what the plans still lack.
std::string ReverseImportTallyText(const ReverseImportTally& tally);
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
    // The cells and week parts not imported, as the log names them.
    std::vector<std::string> left;
    // A forecast stopped before its end: it says nothing.
    bool stopped = false;
};

// The preview's lines of what an import will do, from its forecast: the layout its cells are read
// by, what it will make, the cells it will leave and its counts, or why it will not be done.
std::string MasterForecastText(const std::string& layout, const ReverseImportResult& forecast);

// One import of a sheet into the task: started, fed the sheet's class rows one at a time, finished.
// The dialog drives it a row a step; ImportMasterSheet in one loop.
class CReverseImportSession {
public:
    // `save`: the import saved at its end; else it is left in memory for the caller to put back.
    CReverseImportSession(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                          std::function<void(const std::string& line)> log = {}, bool save = true);
    ~CReverseImportSession();

    // The limits asked before anything changes, then the working timetables taken from the files:
    // false, with the result's error, when the sheet is refused.
    bool Start();
    // The next class row; false once none is left.
    bool ImportNextRow();
    // The class rows imported so far, of all the sheet's.
    std::size_t RowsDone() const { return m_next; }
    std::size_t RowCount() const { return m_rows.size(); }
    // After the last row, or a stop: the rules asked, the task saved or put back whole.
    ReverseImportResult Finish();

private:
    CScheduleTask& m_task;
    const CMasterSheet m_sheet;  // as the task reads it (SheetForTask)
    bool m_checkConflicts;
    std::function<void(const std::string& line)> m_log;
    bool m_save;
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

// What a forecast made on a worker is told between two class rows: whether to stop (the task is then
// put back at once and the forecast says nothing), and how many of the rows it has gone through.
struct ForecastWatch {
    std::function<bool()> stopping;
    std::function<void(std::size_t done, std::size_t rows)> progress;
};

// The judgement of a sheet before its import, as the preview's log gives it: the sheet read, its
// teaching time against the task's, another kind of sheet refused, and the forecast of the import.
// Ready when the import may start. The task is as it was.
struct MasterImportJudgement {
    std::string text;
    bool ready = false;
    ReverseImportResult forecast;  // when the teaching time matched and the sheet is of classes
    bool stopped = false;          // the watch stopped it: no judgement
};
MasterImportJudgement JudgeMasterImport(CScheduleTask& task, const CMasterSheet& sheet, const MasterPreview& preview,
                                        bool checkConflicts, const ForecastWatch& watch = {});

// What ImportMasterSheet would do and say, found by running the very import and putting the task
// back as it was, working timetables included: the forecast is the result. Nothing is saved.
ReverseImportResult ForecastMasterImport(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                         const ForecastWatch& watch = {});

}  // namespace zem::import
