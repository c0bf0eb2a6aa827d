#pragma once
// The reverse importer: a sheet's class rows read into the working timetables of a task, making the
// classes, subjects, teachers, rooms and plans they name. Nothing here shows a window: lines for
// the log go to a callback.
#include "app/output/import/ReverseImportSheet.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CScheduleTask;
class CTaskHelper;
class CClassInfo;
class CCourseInfo;
class CRoomInfo;
class CZemObject;
class CZemObjectList;

namespace zem::import {

// Whether a class's lessons of planned subjects with teachers none of its plans has get plans beside
// them: most of its lessons are its plans' (`fitting`), or only one is of other teachers.
inline bool PlansBeside(int fitting, int others)
{
    return fitting > others || others == 1;
}

// Half lessons as the task writes a weekly count: "3", "2.5".
std::string HalvesText(int halves);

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
    // The tables of the sheet not read, as the log names them: the import read part of the sheet.
    std::vector<std::string> tablesLeft;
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
    // `sheetRow`, when known, names where a cell left stands.
    void ImportClassRow(const std::string& className, const std::vector<std::string>& cells, int sheetRow = 0);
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
    // The cells and week parts not imported, each as the log names it, in the order of the sheet.
    const std::vector<std::string>& Left() const { return m_left; }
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
    OwnPlanMatch MatchOwnPlan(const CClassInfo& cls, const tagTABLE_NODE& node, int half, const std::string& text) const;
    void PlaceOwnLesson(CClassInfo& cls, const tagTABLE_NODE& node, int half, const OwnPlanMatch& match,
                        const std::string& text);
    void Undo(Made& made);
    void RecordDoublePeriods();
    void Conflict(const std::string& line);
    std::string SharedNameText(const std::vector<std::string>& teacherIds, const tagTABLE_NODE& node) const;
    // The log's line for a cell not imported, and why.
    void Refuse(const std::string& className, const tagTABLE_NODE& node, const std::string& why, const std::string& text,
                const std::string& place = {});
    // Why a cell of the class is not read, or empty.
    std::string Misfit(const std::string& className, const tagTABLE_NODE& node, const std::string& cell) const;
    std::string PartnerWithout(const tagTABLE_NODE& node, int half, const CCourseInfo& plan) const;
    void IndexPlans();
    void FindCombinedGroups();
    void DecidePlansBeside();

    CScheduleTask& m_task;
    const CMasterSheet& m_sheet;
    bool m_checkConflicts;
    std::unique_ptr<CTaskHelper> m_helper;
    int m_priority = 0;
    int m_conflicts = 0;
    std::vector<std::string> m_left;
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
    // The sheet's cells by the key of the class name (zem::NameKey) and slot, for a combined class's partners.
    std::map<std::string, std::string> m_cells;
    // The classes the import made, by id, and the no-lesson times of classes it made, as named.
    std::vector<std::string> m_madeClasses;
    std::vector<std::string> m_madeFixedTimes;
    bool m_selfStudyShown = true;
    // The classes (by id) whose lessons of a planned subject with other teachers make plans beside (DecidePlansBeside).
    std::set<std::string> m_plansBeside;
    // The combined classes the sheet shows, and each of their cells by class name's key and slot.
    std::map<std::string, std::unique_ptr<CombinedGroup>> m_groups;
    std::map<std::string, CombinedGroup*> m_groupOfCell;
};

}  // namespace zem::import
