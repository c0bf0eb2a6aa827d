// The reverse import of a class master timetable: the importer that fills the task from the sheet's class rows.
#include "app/output/import/ReverseImporter.h"

#include "app/output/import/ReverseImportJudge.h"
#include "app/output/import/ReverseImportNames.h"
#include "app/output/workbook/Workbook.h"

#include "app/shared/ObjectLists.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/BasicData.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "base/Segment.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>
#include <type_traits>

namespace zem::import {

namespace {

// The slot is used for that week part: a whole lesson, or the same half.
bool IsSlotTaken(const CCourseTable& table, const tagTABLE_NODE& node, int half)
{
    if (table.IsFullUsed(node))
        return true;
    if (!table.IsHalfUsed(node))
        return false;
    const CCourseTableNode& cell = table.GetNode(node);
    return half == 0 || !cell.IsInterleave() || cell.data(half).HasCourse();
}

}  // namespace

// ---- the import ----

struct CReverseImporter::Made {
    // Objects made for the cell, in the order they were made, with their lists.
    std::vector<std::pair<CZemObjectList*, std::string>> objects;
    std::string planKey;  // the index entry of a plan made for the cell
    CCourseInfo* grown = nullptr;  // a plan the cell added a lesson to, and its count before
    CWeekCount grownFrom;
    CRoomInfo* widened = nullptr;  // a room the cell made room in
    CombinedGroup* joined = nullptr;  // a combined class the cell's new plan joined
};

// Cells of several classes at one slot with the same subject, room, kind and teachers: one lesson
// the classes take together, as the program shows a combined class in each of its classes. Each
// class's cell names its own teacher first, then its assistants, then the other classes' teachers.
struct CReverseImporter::CombinedGroup {
    std::map<std::string, std::size_t> ownTeachers;  // by class name: its teacher and assistants
    std::string id;  // the combined class, once made
};

CReverseImporter::CReverseImporter(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts)
    : m_task(task), m_sheet(sheet), m_checkConflicts(checkConflicts),
      m_helper(std::make_unique<CTaskHelper>(&task)), m_names(std::make_unique<MasterNames>(task))
{
    m_priority = m_helper->GetPriorityIndex();
    m_selfStudyShown = MasterShowsSelfStudy(PreviewMasterSheet(sheet), task.GetSchoolStructure());
    m_layout = std::make_unique<MasterLayout>(ReadMasterLayout(sheet, task, *m_names, m_selfStudyShown));
    IndexPlans();
    FindCombinedGroups();
    DecidePlansBeside();
}

CReverseImporter::~CReverseImporter() = default;

void CReverseImporter::Conflict(const std::string& line)
{
    ++m_conflicts;
    m_left.push_back(line);
    if (log)
        log(line);
}

namespace {

// A cell as a line of the log shows it: a cell far longer than any lesson (a hostile one of
// thousands of names) by its beginning, so that the line stays a line.
std::string CellInLine(const std::string& cell)
{
    constexpr std::size_t kShownCharacters = 100;
    const std::string shown = CellShown(cell);
    std::size_t end = shown.size(), characters = 0;
    for (std::size_t at = 0; at < shown.size(); at += zem::Utf8CharLength(shown, at))
        if (characters++ == kShownCharacters)
            end = at;
    return characters <= kShownCharacters ? shown : shown.substr(0, end) + Format("……（共 %zu 个字符）", characters);
}

}  // namespace

void CReverseImporter::Refuse(const std::string& className, const tagTABLE_NODE& node, const std::string& why,
                              const std::string& text, const std::string& place)
{
    Conflict(Format("%s %s %s，没有导入：%s%s", className.c_str(), m_task.GetTimeNodeDesc(&node).c_str(), why.c_str(),
                    CellInLine(text).c_str(), place.empty() ? "" : ("（" + place + "）").c_str()));
}

void CReverseImporter::ImportClassRow(const std::string& className, const std::vector<std::string>& cells, int sheetRow)
{
    if (log)
        log("正在导入 " + className);
    // A date or an error where the class's name stands names no class: the row is left, said once.
    if (const std::string why = UnreadableText(className); !why.empty())
        return Conflict(Format("班级名称“%s”%s，这一行没有导入", CellShown(className).c_str(), why.c_str()));
    if (const std::string twins = TwinNamesRefusal(m_task.GetClassInfoList(), className, "班级"); !twins.empty())
        return Conflict(twins + "，这一行没有导入");
    int column = m_sheet.FirstColumn();
    ForEachCell(m_task.GetSchoolStructure(), m_selfStudyShown, cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
        ++column;
        // A cell that does not fit the sheet's layout is not read some other way: it is left, named
        // with where it stands (both rows of a class of two).
        if (const std::string why = Misfit(className, node, cell); !why.empty()) {
            const std::string rows = cell.find(kRowJoin) == std::string::npos ? Format("第 %d 行", sheetRow)
                                                                              : Format("第 %d、%d 行", sheetRow, sheetRow + 1);
            return Refuse(className, node, why, cell,
                          sheetRow > 0 ? rows + "第 " + zem::workbook::ColumnName(column) + " 列" : std::string());
        }
        for (const CellPart& part : CellParts(cell))
            ImportCell(className, node.day, node.segment, node.section, part.half, part.text);
    });
}

std::string CReverseImporter::Misfit(const std::string& className, const tagTABLE_NODE& node, const std::string& cell) const
{
    // What the task shows there already (a school's or the class's activity) is no lesson to read.
    if (const CZemObject* cls = FindByImportedName(m_task.GetClassInfoList(), className);
        cls && cell == m_task.GetActivityInfo(cls->GetId(), TABLE_CLASS, node))
        return {};
    return CellMisfit(*m_layout, m_task, *m_names, cell);
}


namespace {

// Gives a new object its id, names and place and adds it to the list.
template <class T>
T* Register(CZemObjectList& list, T* made, const std::string& name, int priority)
{
    made->SetId(NewGuidString());
    made->SetName(name);
    made->SetShortName(name);
    made->SetPriority(priority);
    made->SetIndex(list.GetCount());
    list.Add(made);
    return made;
}

std::string PlanKey(const std::string& classId, const std::string& subjectId,
                    const std::vector<std::string>& teacherIds, const std::string& roomId, int type)
{
    std::string key = classId + '\t' + subjectId + '\t' + roomId + '\t' + std::to_string(type);
    for (const std::string& id : teacherIds)
        key += '\t' + id;
    return key;
}

std::string SlotKey(const tagTABLE_NODE& node, int half)
{
    return Format("%d-%d-%d:%d", node.day, node.segment, node.section, half);
}

// A class's own teachers in its cell of a combined lesson: the first, and those after it up to
// the first name another class of the lesson puts first.
std::size_t OwnTeachers(const std::vector<std::string>& names, const std::set<std::string>& firsts)
{
    std::size_t own = 1;
    while (own < names.size() && (names[own] == names[0] || !firsts.count(names[own])))
        ++own;
    return own;
}

}  // namespace

void CReverseImporter::FindCombinedGroups()
{
    // A row the import leaves for its name holds no partner's lesson.
    std::vector<MasterClassRow> rows = m_sheet.ClassRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const MasterClassRow& row) {
                                  return !TwinNamesRefusal(m_task.GetClassInfoList(), row.name, "班级").empty();
                              }),
               rows.end());
    for (const MasterClassRow& row : rows) {
        const std::string rowKey = zem::NameKey(row.name);
        ForEachCell(m_task.GetSchoolStructure(), m_selfStudyShown, row.cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
            m_cells.emplace(rowKey + '\t' + SlotKey(node, 0), cell);
        });
    }
    struct Cell {
        std::string className;
        std::vector<std::string> names;
    };
    // The lessons of each slot by what they teach: subject, room, kind and teachers in any order.
    std::map<std::string, std::vector<Cell>> lessons;
    for (const MasterClassRow& row : rows)
        ForEachCell(m_task.GetSchoolStructure(), m_selfStudyShown, row.cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
            if (!Misfit(row.name, node, cell).empty())
                return;
            for (const CellPart& part : CellParts(cell)) {
                const int half = part.half;
                const std::string& text = part.text;
                const Lesson lesson = m_layout->Read(text);
                if (text.empty() || lesson.subject.empty() || m_layout->IsActivity(m_task, *m_names, text, half))
                    continue;
                std::vector<std::string> names = TeacherNames(lesson, m_task.GetTeacherInfoList(), m_names->teachers);
                if (names.empty())
                    continue;
                std::vector<std::string> sorted = names;
                std::sort(sorted.begin(), sorted.end());
                std::string key = SlotKey(node, half) + '\t' + lesson.subject + '\t' + lesson.room + '\t' +
                                  std::to_string(KindOfSegment(node.segment));
                for (const std::string& name : sorted)
                    key += '\t' + name;
                lessons[key].push_back({row.name, std::move(names)});
            }
        });
    for (const auto& [key, cells] : lessons) {
        std::set<std::string> classes, firsts;
        for (const Cell& cell : cells) {
            classes.insert(zem::NameKey(cell.className));
            firsts.insert(cell.names.front());
        }
        if (classes.size() < 2)
            continue;
        // The same classes taught the same way at other slots take the same combined class.
        std::string group = key.substr(key.find('\t'));
        for (const std::string& name : classes)
            group += '\n' + name;
        std::unique_ptr<CombinedGroup>& found = m_groups[group];
        if (!found)
            found = std::make_unique<CombinedGroup>();
        const std::string slot = key.substr(0, key.find('\t'));
        for (const Cell& cell : cells) {
            found->ownTeachers.emplace(zem::NameKey(cell.className), OwnTeachers(cell.names, firsts));
            m_groupOfCell[zem::NameKey(cell.className) + '\t' + slot] = found.get();
        }
    }
}

namespace {

// The longest run of the plan's whole lessons one after another in a segment, and how many runs of
// that length the week holds.
std::pair<int, int> LongestRuns(const CSchoolStructure& week, const CCourseTable& table, zem::IdHandle plan)
{
    int longest = 1, runs = 0;
    for (int day = 0; day < week.GetWeekDayCount(); ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            int run = 0;
            for (int section = 0; section <= week.GetSectionNodeMaxCount(segment); ++section) {
                const bool whole = section < week.GetSectionNodeMaxCount(segment) &&
                                   !table.GetNode(day, segment, section).IsInterleave() &&
                                   table.GetNode(day, segment, section).data(1).GetCourseHandle() == plan;
                if (whole) {
                    ++run;
                    continue;
                }
                if (run > longest) {
                    longest = run;
                    runs = 0;
                }
                if (run > 1 && run == longest)
                    ++runs;
                run = 0;
            }
        }
    return {longest, runs};
}

}  // namespace

// A plan the import made records the double periods the sheet gives it, so that the lessons of a
// day stay within the plan's daily maximum and a later run keeps them together.
void CReverseImporter::RecordDoublePeriods()
{
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    for (const auto& [key, plans] : m_plans)
        for (CCourseInfo* plan : plans) {
            const CClassInfo* cls = m_ownPlans.count(plan) ? nullptr : m_task.GetClass(plan->GetClassId());
            if (!cls)
                continue;
            const auto [block, times] = LongestRuns(week, cls->GetTempTable(), zem::InternId(plan->GetId()));
            if (block < 2)
                continue;
            plan->SetContinuousNodes(block);
            plan->SetContinuousTimes(times);
        }
}

void CReverseImporter::Finish()
{
    // A table of another kind, or a class's second row, is left whole, said once; a second row of a
    // name the task holds twice names the task's two classes, as the first row did.
    for (const std::string& line : m_sheet.TablesLeftText())
        Conflict(line);
    for (const CMasterSheet::TwinRow& twin : m_sheet.TwinRows()) {
        const std::string twins = TwinNamesRefusal(m_task.GetClassInfoList(), twin.name, "班级");
        Conflict(twins.empty() ? m_sheet.TwinRowText(twin) : twins + "，这一行没有导入");
    }
    RecordDoublePeriods();
    // A class made for a row whose every cell was refused is no class of the school.
    for (const std::string& id : m_madeClasses) {
        const bool planned = std::any_of(m_plans.begin(), m_plans.end(), [&](const auto& entry) {
            return std::any_of(entry.second.begin(), entry.second.end(),
                               [&](const CCourseInfo* plan) { return plan->GetClassId() == id; });
        });
        if (!planned && !m_task.GetFixedTimeOfClassList().Find(id))
            m_task.GetClassInfoList().Remove(id);
    }
    CCombineClassList& list = m_task.GetCombineCourseList();
    bool removed = false;
    for (auto& [key, group] : m_groups) {
        const auto* combined = static_cast<const CCombineClass*>(group->id.empty() ? nullptr : list.Find(group->id));
        if (combined && combined->GetCombineCourse().size() < 2) {
            // The plans' map is rebuilt once, after the last.
            list.CZemObjectList::Remove(group->id);
            group->id.clear();
            removed = true;
        }
    }
    if (removed)
        list.ReBuildCourseMap();
    m_helper = std::make_unique<CTaskHelper>(&m_task);
}

void CReverseImporter::IndexPlans()
{
    for (CZemObjectList* list : {&m_task.GetCourseInfoList(), &m_task.GetSelfStudyInfoList()}) {
        std::vector<CZemObject*> ordered;
        MapToOrderedList(*list, ordered);
        for (CZemObject* object : ordered) {
            auto* plan = static_cast<CCourseInfo*>(object);
            // Its teacher, its assistants and its combined class's teachers, as its cells show them.
            std::vector<std::string> teachers;
            m_task.GetAllTeacherId(teachers, plan, true);
            m_plans[PlanKey(plan->GetClassId(), plan->GetSubjectId(), teachers, plan->GetSpecialRoomId(),
                            plan->GetType())]
                .push_back(plan);
            m_ownPlans.insert(plan);
            m_ownPlansOfClass[plan->GetClassId()].push_back(plan);
        }
    }
}

struct CReverseImporter::OwnPlanMatch {
    // Beside: a subject the class is planned, with teachers none of its plans has.
    enum class Kind { NotPlanned, Found, Unmatched, Beside };
    Kind kind = Kind::NotPlanned;
    CCourseInfo* plan = nullptr;
    std::string roomId;  // where the lesson goes: the room the cell names, else the plan's
    std::string why;     // for Unmatched, the log's reason
};

namespace {

// Whether a text of the sheet, by its key (zem::NameKey), is the object's name or short name.
template <class T>
bool NamesObject(const T* object, const std::string& key)
{
    return object && (object->GetNameKey() == key || object->GetShortNameKey() == key);
}

std::vector<std::string> KeysOf(const std::vector<std::string>& names)
{
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names)
        keys.push_back(zem::NameKey(name));
    return keys;
}

// The cell's names are the plan's teachers (its assistants and combined partners' teachers with
// it), in any order, each by its name or short name.
bool ShowsTeachers(const CScheduleTask& task, CCourseInfo& plan, const std::vector<std::string>& names)
{
    std::vector<std::string> ids;
    task.GetAllTeacherId(ids, &plan, true);
    if (names.size() != ids.size())
        return false;
    std::vector<const CTeacherInfo*> left;
    for (const std::string& id : ids)
        left.push_back(task.GetTeacher(id));
    for (const std::string& key : KeysOf(names)) {
        const auto found = std::find_if(left.begin(), left.end(), [&](const CTeacherInfo* t) { return NamesObject(t, key); });
        if (found == left.end())
            return false;
        left.erase(found);
    }
    return true;
}

// The cell names teachers, and none of them, by name or short name, is a teacher of the plans, their
// assistants or their combined partners.
bool TeachesNone(const CScheduleTask& task, const std::vector<CCourseInfo*>& plans, const std::vector<std::string>& names)
{
    std::vector<std::string> ids;
    for (CCourseInfo* plan : plans)
        task.GetAllTeacherId(ids, plan, true);
    const std::vector<std::string> keys = KeysOf(names);
    return !keys.empty() && std::none_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return NamesObject(task.GetTeacher(id), key); });
    });
}

// Of plans a cell does not tell apart (a class taught a subject twice by one teacher), the one the
// timetable holds at the slot for the week part already is the cell's lesson, found in place.
void KeepThePlanInPlace(const CCourseTable& table, const tagTABLE_NODE& node, int half,
                        std::vector<std::pair<CCourseInfo*, std::string>>& fits)
{
    if (fits.size() < 2)
        return;
    const CCourseTableNode& cell = table.GetNode(node);
    if (cell.IsInterleave() != (half != 0))
        return;
    const std::string& held = cell.data(half == 0 ? 1 : half).GetCourseId();
    const auto found = std::find_if(fits.begin(), fits.end(), [&](const auto& fit) { return fit.first->GetId() == held; });
    if (found != fits.end())
        fits = {*found};
}

// Why a cell that fits several plans is left: the plans it may be.
std::string UndecidedText(const CScheduleTask& task, const std::vector<std::pair<CCourseInfo*, std::string>>& fits)
{
    std::string why = "分不清是哪一个教学计划（";
    for (std::size_t i = 0; i < fits.size(); ++i)
        why += (i ? "、" : "") + task.GetCourseDesc(fits[i].first);
    return why + "）";
}

}  // namespace

// A class the task planned: its cell is a lesson of one of the class's plans of the period's kind,
// whatever cell layout the sheet was written in: subject and teachers, subject and room, the subject
// alone, or the teachers (and room) alone. NotPlanned leaves the cell to make what it names: the
// class is not the task's, or it has no plan of the subject the cell names.
CReverseImporter::OwnPlanMatch CReverseImporter::MatchOwnPlan(const CClassInfo& cls, const tagTABLE_NODE& node,
                                                              int half, const std::string& text) const
{
    OwnPlanMatch match;
    const auto own = m_ownPlansOfClass.find(cls.GetId());
    if (own == m_ownPlansOfClass.end())
        return match;
    // The room the cell names, the plan's fixed room, or none: where the lesson goes.
    auto roomOf = [&](const CCourseInfo& plan, const std::string& name, std::string& roomId) {
        roomId = plan.GetSpecialRoomId();
        if (name.empty())
            return true;
        const CZemObject* room = MasterNames::Find(m_task.GetRoomInfoList(), m_names->rooms, name);
        if (!room || (!roomId.empty() && !zem::EqualsNoCase(room->GetId(), roomId)))
            return false;
        roomId = room->GetId();
        return true;
    };
    std::vector<std::pair<CCourseInfo*, std::string>> fits;
    auto tryPlan = [&](CCourseInfo* plan, const std::vector<std::string>& teachers, const std::string& room) {
        std::string roomId;
        if ((teachers.empty() || ShowsTeachers(m_task, *plan, teachers)) && roomOf(*plan, room, roomId))
            fits.emplace_back(plan, roomId);
    };
    const Lesson lesson = m_layout->Read(text);
    const std::vector<std::string> named = TeacherNames(lesson, m_task.GetTeacherInfoList(), m_names->teachers);
    const _CourseType kind = KindOfSegment(node.segment);
    const std::string subject = MasterNames::NumberNamed(m_task.GetSubjectInfoList(), m_names->subjects, lesson.subject);
    std::vector<CCourseInfo*> plans, ofSubject;
    const std::string subjectKey = zem::NameKey(subject);
    for (CCourseInfo* plan : own->second)
        if (plan->GetType() == kind) {
            plans.push_back(plan);
            if (NamesObject(m_task.GetSubject(plan->GetSubjectId()), subjectKey))
                ofSubject.push_back(plan);
        }
    match.kind = OwnPlanMatch::Kind::Unmatched;
    if (m_layout->TeachersFirst()) {
        // The teachers (and room) alone.
        for (CCourseInfo* plan : plans)
            if (!named.empty())
                tryPlan(plan, named, lesson.room);
    } else if (ofSubject.empty()) {
        // A subject the class is not taught, named where the sheet's layout names subjects: the
        // import plans it for the class beside its plans, and the preview names the plan. A line
        // that may be a teacher's name never becomes a subject.
        if (m_layout->NamesSubject(text))
            match.kind = OwnPlanMatch::Kind::NotPlanned;
        else
            match.why = "班级没有这门课程的教学计划";
        return match;
    } else {
        for (CCourseInfo* plan : ofSubject)
            tryPlan(plan, named, lesson.room);
        // A sheet of no layout of the program's: a second line of one name may be the room alone.
        if (m_layout->cells == MasterLayout::kGrammar && fits.empty() && lesson.room.empty() && named.size() == 1)
            for (CCourseInfo* plan : ofSubject)
                tryPlan(plan, {}, WithoutSeat(named.front()));
        // The subject with teachers none of its plans has: a plan of its own beside them where the
        // sheet is read so. A cell naming one of them stays the plan's.
        if (fits.empty() && m_layout->NamesSubject(text) && TeachesNone(m_task, ofSubject, named)) {
            match.kind = OwnPlanMatch::Kind::Beside;
            match.why = "没有与之相符的教学计划";
            return match;
        }
    }
    KeepThePlanInPlace(cls.GetTempTable(), node, half, fits);
    if (fits.size() == 1) {
        match.kind = OwnPlanMatch::Kind::Found;
        match.plan = fits.front().first;
        match.roomId = fits.front().second;
        return match;
    }
    match.why = fits.empty() ? "没有与之相符的教学计划" : UndecidedText(m_task, fits);
    return match;
}

// One reading for each class: a lesson of a subject its class is planned, naming teachers none of
// the subject's plans has, is a plan of its own beside them (as the sheet's own plans are made)
// where most of the class's lessons are its plans' (an edited sheet of the school); a class of other
// teachers throughout (another school's) would be planned twice, and is left cell by cell. Decided
// by class, so that one cell never changes how the rest of the sheet is read; a single such lesson
// shows no other school, and is planned as the sheet's own plans are.
void CReverseImporter::DecidePlansBeside()
{
    for (const MasterClassRow& row : m_sheet.ClassRows()) {
        const auto* cls = static_cast<const CClassInfo*>(FindByImportedName(m_task.GetClassInfoList(), row.name));
        if (!cls)
            continue;
        int found = 0, beside = 0;
        ForEachCell(m_task.GetSchoolStructure(), m_selfStudyShown, row.cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
            if (!Misfit(row.name, node, cell).empty())
                return;
            for (const CellPart& part : CellParts(cell)) {
                if (part.text.empty() || m_layout->IsActivity(m_task, *m_names, part.text, part.half))
                    continue;
                const OwnPlanMatch::Kind kind = MatchOwnPlan(*cls, node, part.half, part.text).kind;
                found += kind == OwnPlanMatch::Kind::Found;
                beside += kind == OwnPlanMatch::Kind::Beside;
            }
        });
        if (PlansBeside(found, beside))
            m_plansBeside.insert(cls->GetId());
    }
}

// A lesson of a plan the task has: placed where the plan still counts one, never beyond its count.
void CReverseImporter::PlaceOwnLesson(CClassInfo& cls, const tagTABLE_NODE& node, int half,
                                      const OwnPlanMatch& match, const std::string& text)
{
    const std::string shown = ReplaceAll(text, "\n", " ");
    auto refuse = [&](const std::string& why) { Refuse(cls.GetName(), node, why, text); };
    CCourseTable& table = cls.GetTempTable();
    if (IsSlotTaken(table, node, half)) {
        // The timetable holds the lesson there already: a sheet read back into its own task.
        const CCourseTableNode& cell = table.GetNode(node);
        if (cell.IsInterleave() == (half != 0) && cell.data(half == 0 ? 1 : half).GetCourseId() == match.plan->GetId()) {
            m_alreadyHalves += half == 0 ? 2 : 1;
            return;
        }
        return refuse("已经有课");
    }
    if (m_task.GetSchoolStructure().IsInvalid(node))
        return refuse("不是上课时间");
    const CWeekCount lesson = half == 0 ? CWeekCount(1, false) : CWeekCount(0, true);
    if (m_helper->CountCourseNodes(match.plan->GetId(), &table, 0) + lesson > match.plan->GetWeekCount())
        return refuse("教学计划的周课时已经排满");
    // A combined class's lesson is one lesson of all its classes: every one's row holds it there alike.
    if (const std::string partner = PartnerWithout(node, half, *match.plan); !partner.empty())
        return refuse("合班上课的" + partner + "在这里没有这节课");
    if (m_checkConflicts && !m_helper->CanPlaceCourse(&table, node, half, match.plan, match.roomId))
        return Conflict(cls.GetName() + " " + shown + "：" + m_helper->GetText());
    m_helper->SetCourseNode(&table, match.plan, match.roomId, node, half);
    ++m_placed;
    m_placedHalves += half == 0 ? 2 : 1;
}

// The first class of the plan's combined class whose cell at the slot does not hold the lesson for
// the same week part, by its name; empty when every one does.
std::string CReverseImporter::PartnerWithout(const tagTABLE_NODE& node, int half, const CCourseInfo& plan) const
{
    const CCombineClass* combined = m_task.GetCombineCourseList().FindByCourse(plan.GetId());
    if (!combined)
        return {};
    for (const std::string& id : combined->GetCombineCourse()) {
        const CCourseInfo* partner = m_task.FindCourse(id);
        const CClassInfo* cls = partner ? m_task.GetClass(partner->GetClassId()) : nullptr;
        if (!cls || id == plan.GetId())
            continue;
        const auto cell = m_cells.find(cls->GetNameKey() + '\t' + SlotKey(node, 0));
        bool holds = false;
        if (cell != m_cells.end() && Misfit(cls->GetName(), node, cell->second).empty())
            for (const CellPart& part : CellParts(cell->second)) {
                const OwnPlanMatch match = MatchOwnPlan(*cls, node, part.half, part.text);
                holds = holds || (part.half == half && match.kind == OwnPlanMatch::Kind::Found && match.plan == partner);
            }
        if (!holds)
            return cls->GetName();
    }
    return {};
}

CCourseInfo* CReverseImporter::PlanFor(CClassInfo& cls, const std::string& subjectId,
                                       const std::vector<std::string>& teacherIds, const std::string& roomId,
                                       const tagTABLE_NODE& node, int half, Made& made)
{
    const _CourseType type = KindOfSegment(node.segment);
    const CWeekCount halfLesson(0, true);
    const CWeekCount lesson = half == 0 ? CWeekCount(1, false) : halfLesson;
    const std::string key = PlanKey(cls.GetId(), subjectId, teacherIds, roomId, type);
    std::vector<CCourseInfo*>& same = m_plans[key];
    bool full = false;
    for (CCourseInfo* plan : same) {
        if (m_ownPlans.count(plan)) {
            // The task's own plan takes the lesson into a lesson it counts, never beyond.
            if (!(m_helper->CountCourseNodes(plan->GetId(), &cls.GetTempTable(), 0) + lesson > plan->GetWeekCount()))
                return plan;
            full = true;
            continue;
        }
        // A plan the import made of one half lesson stays one: a second half is a plan of its own.
        if (plan->GetWeekCount() == halfLesson)
            continue;
        made.grown = plan;
        made.grownFrom = plan->GetWeekCount();
        // A half cell adds half a lesson, so that the count stays what was placed.
        plan->GetWeekCount() += lesson;
        return plan;
    }
    // The sheet shows more lessons than the task's plan counts: the plan is the user's to change.
    if (full)
        return nullptr;
    const auto group = m_groupOfCell.find(cls.GetNameKey() + '\t' + SlotKey(node, half));
    CombinedGroup* combined = group == m_groupOfCell.end() ? nullptr : group->second;
    // Several teachers in the cell: the first teaches the plan, the others assist, but for those
    // of the other classes of a combined lesson.
    const std::size_t own = combined ? combined->ownTeachers.at(cls.GetNameKey()) : teacherIds.size();
    CCourseInfo* plan = MakePlan(cls, subjectId, teacherIds, own, roomId, type, half, made);
    if (combined)
        JoinCombined(*plan, *combined, made);
    same.push_back(plan);
    made.planKey = key;
    return plan;
}

CCourseInfo* CReverseImporter::MakePlan(CClassInfo& cls, const std::string& subjectId,
                                        const std::vector<std::string>& teacherIds, std::size_t ownTeachers,
                                        const std::string& roomId, int type, int half, Made& made)
{
    CZemObjectList& plans = type == COURSE_TYPE_PLAN ? m_task.GetCourseInfoList() : m_task.GetSelfStudyInfoList();
    auto* plan = new CCourseInfo;
    plan->SetId(NewGuidString());
    plan->SetClass(cls.GetId());
    plan->SetSubject(subjectId);
    plan->SetTeacher(teacherIds.front());
    plan->SetMainCourse(1);
    plan->SetWeekCount(half == 0 ? CWeekCount(1, false) : CWeekCount(0, true));
    plan->SetContinuousNodes(1);
    plan->SetContinuousTimes(0);
    if (!roomId.empty())
        plan->SetRoom(roomId);
    plan->SetType(static_cast<_CourseType>(type));
    plan->SetIndex(plans.GetCount());
    plans.Add(plan);
    made.objects.emplace_back(&plans, plan->GetId());
    if (ownTeachers > 1) {
        auto* assistant = new CCourseAssistant;
        assistant->SetId(plan->GetId());
        assistant->GetAssistants().assign(teacherIds.begin() + 1,
                                          teacherIds.begin() + static_cast<std::ptrdiff_t>(ownTeachers));
        assistant->SetIndex(m_task.GetAssistantList().GetCount());
        m_task.GetAssistantList().Add(assistant);
        made.objects.emplace_back(&m_task.GetAssistantList(), plan->GetId());
    }
    return plan;
}

// The plan joins its lesson's combined class, made with the first of its plans.
void CReverseImporter::JoinCombined(CCourseInfo& plan, CombinedGroup& group, Made& made)
{
    CCombineClassList& list = m_task.GetCombineCourseList();
    auto* combined = static_cast<CCombineClass*>(group.id.empty() ? nullptr : list.Find(group.id));
    if (!combined) {
        combined = new CCombineClass;
        combined->SetId(NewGuidString());
        combined->SetIndex(list.GetCount());
        list.Add(combined);
        group.id = combined->GetId();
        made.objects.emplace_back(&list, combined->GetId());
    }
    list.AddCourse(*combined, plan.GetId());
    made.joined = &group;
    // The helper keeps what it learnt of the plans already in the combined class: it reads them
    // again, keeping only what takes a walk of the school and no check asks.
    m_helper = std::make_unique<CTaskHelper>(&m_task, CHelperContext{}, CPlacementRules::Renewed(*m_helper->GetRules()));
}

void CReverseImporter::Undo(Made& made)
{
    if (made.grown)
        made.grown->GetWeekCount() = made.grownFrom;
    if (made.widened)
        made.widened->SetCapacity(made.widened->GetCapacity() - 1);
    if (!made.planKey.empty())
        m_plans[made.planKey].pop_back();
    CCombineClassList& combinedList = m_task.GetCombineCourseList();
    if (made.joined) {
        if (auto* combined = static_cast<CCombineClass*>(combinedList.Find(made.joined->id)))
            combined->GetCombineCourse().pop_back();
    }
    for (auto it = made.objects.rbegin(); it != made.objects.rend(); ++it) {
        if (CZemObject* object = it->first->Find(it->second); object && it->first == &m_task.GetRoomInfoList())
            m_madeRooms.erase(static_cast<const CRoomInfo*>(object));
        if (it->first == &combinedList)
            made.joined->id.clear();
        it->first->Remove(it->second);
    }
    // Only a lesson that joined a combined class changed the plans' map.
    if (made.joined)
        combinedList.ReBuildCourseMap();
    // The helper keeps what it learnt of plans and teachers by their addresses and ids.
    m_helper = std::make_unique<CTaskHelper>(&m_task);
}

void CReverseImporter::ImportActivity(CClassInfo& cls, const tagTABLE_NODE& node, const std::string& text)
{
    auto refuse = [&](const char* why) { Refuse(cls.GetName(), node, why, text); };
    if (IsSlotTaken(cls.GetTempTable(), node, 0))
        return refuse("已经有课");
    if (m_task.GetSchoolStructure().IsInvalid(node))
        return refuse("不是上课时间");
    // The class has no lesson there: the slot is one of its fixed times, named by the activity.
    CZemObjectList& fixedTimes = m_task.GetFixedTimeOfClassList();
    auto* fixed = static_cast<CFixedTimeOfObject*>(fixedTimes.Find(cls.GetId()));
    if (!fixed) {
        fixed = new CFixedTimeOfClass;
        fixed->SetId(cls.GetId());
        fixed->SetIndex(fixedTimes.GetCount());
        fixedTimes.Add(fixed);
    }
    CFixedTimeOfClass slot;
    slot.ReadFixedTimeFromString(std::to_string(node.day * 100 + node.segment * 10 + node.section) + ",");
    slot.GetActivities().AddActivity(node, text);
    fixed->Combine(&slot);
    m_madeFixedTimes.push_back(cls.GetName() + " " + m_task.GetTimeNodeDesc(&node) + "（" + text + "）");
}

CClassInfo& CReverseImporter::ClassNamed(const std::string& name)
{
    CZemObjectList& classes = m_task.GetClassInfoList();
    if (auto* found = static_cast<CClassInfo*>(FindByImportedName(classes, name)))
        return *found;
    auto* cls = new CClassInfo;
    cls->SetStudentCount(50);
    Register(classes, cls, name, m_priority);
    m_madeClasses.push_back(cls->GetId());
    return *cls;
}

void CReverseImporter::ImportCell(const std::string& className, int day, int segment, int section, int half,
                                  const std::string& text)
{
    if (zem::RemoveBlanks(text).empty())
        return;
    CClassInfo& cls = ClassNamed(className);
    const tagTABLE_NODE node{day, segment, section};
    // What the task already shows there (a school's or the class's activity) is nothing to add.
    if (half == 0 && text == m_task.GetActivityInfo(cls.GetId(), TABLE_CLASS, node))
        return;
    if (m_layout->IsActivity(m_task, *m_names, text, half))
        return ImportActivity(cls, node, text);
    if (m_layout->Read(text).subject.empty() && !m_layout->TeachersFirst())
        return;
    // Into a task that plans the class, the cell fills one of its plans, or makes one of another
    // teacher where the sheet is the task's, or nothing.
    const OwnPlanMatch match = MatchOwnPlan(cls, node, half, text);
    if (match.kind == OwnPlanMatch::Kind::Found)
        return PlaceOwnLesson(cls, node, half, match, text);
    auto refuse = [&](const std::string& why) { Refuse(cls.GetName(), node, why, text); };
    if (match.kind == OwnPlanMatch::Kind::Unmatched || (match.kind == OwnPlanMatch::Kind::Beside && !m_plansBeside.count(cls.GetId())))
        return refuse(match.why);
    // A sheet of teachers alone names no subject to plan.
    if (m_layout->TeachersFirst())
        return refuse("单元格中没有课程名称，无法新建教学计划");
    // Whatever the conflict check: a class named on two rows, or a half given twice, never
    // overwrites a lesson placed before, and no lesson goes where the school's week has none.
    // Nothing is made for a refused cell.
    if (IsSlotTaken(cls.GetTempTable(), node, half))
        return refuse("已经有课");
    if (m_task.GetSchoolStructure().IsInvalid(node))
        return refuse("不是上课时间");
    ImportLesson(cls, node, half, text);
}

CZemObject* CReverseImporter::Named(CZemObjectList& list, const std::string& name, Made& made)
{
    const bool subjects = &list == &m_task.GetSubjectInfoList();
    if (CZemObject* found = MasterNames::Find(list, subjects ? m_names->subjects : m_names->teachers, name))
        return found;
    CZemObject* object = subjects ? static_cast<CZemObject*>(Register(list, new CSubjectInfo, name, m_priority))
                                  : static_cast<CZemObject*>(Register(list, new CTeacherInfo, name, m_priority));
    made.objects.emplace_back(&list, object->GetId());
    if (!subjects)
        m_madeTeachers.insert(object->GetId());
    return object;
}

CRoomInfo* CReverseImporter::RoomFor(const std::string& name, const tagTABLE_NODE& node, int half, Made& made)
{
    CZemObjectList& rooms = m_task.GetRoomInfoList();
    auto* room = static_cast<CRoomInfo*>(MasterNames::Find(rooms, m_names->rooms, name));
    if (!room) {
        room = new CRoomInfo;
        room->SetCapacity(1);
        Register(rooms, room, name, m_priority);
        made.objects.emplace_back(&rooms, room->GetId());
        m_madeRooms.insert(room);
    }
    // A room the sheet made holds as many classes at once as the sheet puts in it (a playground).
    int index = -1;
    if (m_madeRooms.count(room) && !room->GetComplexTable().PickFree(true, node, half, index)) {
        room->SetCapacity(room->GetCapacity() + 1);
        made.widened = room;
    }
    return room;
}

// A name several teachers answer to (a short name two teachers share) means the teachers of a plan the class has of
// the subject, where one fits; else the first teacher of the name, as elsewhere.
void CReverseImporter::PreferPlannedTeachers(const CClassInfo& cls, const std::string& subjectId,
                                             const std::vector<std::string>& names, const std::string& roomId,
                                             const tagTABLE_NODE& node, std::vector<std::string>& teacherIds) const
{
    constexpr std::size_t kMostCombinations = 64;
    std::vector<std::vector<std::string>> choices;
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<std::string> ids;
        for (const CZemObject* teacher : m_names->TeachersNamed(m_task.GetTeacherInfoList(), names[i]))
            ids.push_back(teacher->GetId());
        if (ids.empty())
            ids.push_back(teacherIds[i]);
        // Counted no further than the limit: the product of two dozen names' teachers may pass
        // what the count holds and come round to a small number.
        combinations = std::min(combinations * ids.size(), kMostCombinations + 1);
        choices.push_back(std::move(ids));
    }
    // A few teachers of one name at most; a sheet naming dozens alike is read as it stands.
    if (combinations < 2 || combinations > kMostCombinations)
        return;
    std::vector<std::string> tried(names.size());
    for (std::size_t n = 0; n < combinations; ++n) {
        std::size_t rest = n;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            tried[i] = choices[i][rest % choices[i].size()];
            rest /= choices[i].size();
        }
        const auto found = m_plans.find(PlanKey(cls.GetId(), subjectId, tried, roomId, KindOfSegment(node.segment)));
        if (found != m_plans.end() && !found->second.empty()) {
            teacherIds = tried;
            return;
        }
    }
}

// The lesson of a cell that may have it: its subject, teachers and room found or made, its plan
// found or made, and the lesson placed; when the check refuses it, everything made goes again.
void CReverseImporter::ImportLesson(CClassInfo& cls, const tagTABLE_NODE& node, int half, const std::string& text)
{
    const Lesson lesson = m_layout->Read(text);
    Made made;
    CZemObject* subject = Named(m_task.GetSubjectInfoList(), lesson.subject, made);
    std::vector<std::string> names = TeacherNames(lesson, m_task.GetTeacherInfoList(), m_names->teachers);
    // A subject alone is taught by the class's teacher of it.
    if (names.empty())
        names.push_back(cls.GetName() + lesson.subject);
    std::vector<std::string> teacherIds;
    for (const std::string& name : names)
        teacherIds.push_back(Named(m_task.GetTeacherInfoList(), name, made)->GetId());
    const CRoomInfo* room = lesson.room.empty() ? nullptr : RoomFor(lesson.room, node, half, made);
    const std::string roomId = room ? room->GetId() : std::string();
    PreferPlannedTeachers(cls, subject->GetId(), names, roomId, node, teacherIds);
    CCourseInfo* plan = PlanFor(cls, subject->GetId(), teacherIds, roomId, node, half, made);
    if (!plan) {
        Conflict(cls.GetName() + " " + m_task.GetTimeNodeDesc(&node) + " " + ReplaceAll(text, "\n", " ") +
                 "：教学计划的周课时已经排满，没有导入");
        Undo(made);
        return;
    }
    CCourseTable& table = cls.GetTempTable();
    if (m_checkConflicts && !m_helper->CanPlaceCourse(&table, node, half, plan, roomId)) {
        // The check's reason names the slot and the lesson in the way; the lesson refused goes first.
        Conflict(cls.GetName() + " " + ReplaceAll(text, "\n", " ") + "：" + m_helper->GetText() +
                 SharedNameText(teacherIds, node));
        Undo(made);
        return;
    }
    m_helper->SetCourseNode(&table, plan, roomId, node, half);
    ++m_placed;
    m_placedHalves += half == 0 ? 2 : 1;
}

// A teacher the sheet named who teaches elsewhere at the same time is, in a sheet of the program's,
// most likely two teachers of one short name.
std::string CReverseImporter::SharedNameText(const std::vector<std::string>& teacherIds, const tagTABLE_NODE& node) const
{
    for (const std::string& id : teacherIds) {
        CTeacherInfo* teacher = m_task.GetTeacher(id);
        if (teacher && m_madeTeachers.count(id) && teacher->GetTempTable().IsUsed(node))
            return Format("（同一时间“%s”还有一节课，这个名称可能是两位教师共用的简称，请在Excel文件中写出他们的全名）",
                          teacher->GetName().c_str());
    }
    return {};
}

ReverseImportTally CReverseImporter::Tally() const
{
    ReverseImportTally tally{m_placedHalves, m_alreadyHalves, m_conflicts, 0, m_sheet.TablesLeftText()};
    for (CZemObjectList* list : {&m_task.GetCourseInfoList(), &m_task.GetSelfStudyInfoList()})
        for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(*list)) {
            const CClassInfo* cls = m_task.GetClass(plan->GetClassId());
            if (!cls)
                continue;
            auto halves = [](const CWeekCount& count) { return count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0); };
            const int missing = halves(plan->GetWeekCount()) -
                                halves(m_helper->CountCourseNodes(plan->GetId(), &cls->GetTempTable(), 0));
            tally.unplaced += std::max(missing, 0);
        }
    return tally;
}

}  // namespace zem::import
