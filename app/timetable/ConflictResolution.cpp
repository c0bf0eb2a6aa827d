/*
 * Records what the teacher conflict dialog's saves change while a change is still open, and lets
 * the user undo them. A CConflictResolution takes three things when it is built: an undo state,
 * the saved file pair and each plan's committed lessons. ChangesSince compares the lessons now
 * against those, and OfferToPutBack restores the files, then memory, on Yes. CPendingResolution
 * owns at most one record, created before its first dialog run, together with the purposes the
 * record is kept for. The record lives only while some purpose is listed; SettleAbandoned,
 * OfferBack or Carried end it.
 */
#include "app/timetable/ConflictResolution.h"

#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "base/SchoolStructure.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/Dialog.h"

#include <algorithm>
#include <iterator>

namespace {

using PlanLessons = std::map<std::string, std::vector<tagTABLE_NODE>>;

// The lessons of every plan as the committed timetables hold them, by plan id.
PlanLessons LessonsOfPlans(const CScheduleTask& task)
{
    PlanLessons lessons;
    std::vector<CCourseInfo*> plans;
    task.GetFullCourseList(plans);
    for (const CCourseInfo* plan : plans) {
        // Every plan gets an entry even when it has no lessons, so ChangesSince can tell a plan
        // that was emptied from one that did not exist when the record was taken.
        std::vector<tagTABLE_NODE>& placed = lessons[plan->GetId()];
        ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) {
            if (plan->GetTable(false).IsUsed(node))
                placed.push_back(node);
        });
    }
    return lessons;
}

bool Holds(const std::vector<tagTABLE_NODE>& placed, const tagTABLE_NODE& node)
{
    // A linear search, since each list holds only one plan's slots.
    return std::find(placed.begin(), placed.end(), node) != placed.end();
}

}  // namespace

CConflictResolution::CConflictResolution(CScheduleTask& task)
    : m_task(task), m_undo(task), m_files(task.KeepPair()), m_lessons(LessonsOfPlans(task))
{
}

CConflictResolution::Changes CConflictResolution::ChangesSince() const
{
    Changes changes;
    const PlanLessons after = LessonsOfPlans(m_task);
    std::vector<CCourseInfo*> plans;
    m_task.GetFullCourseList(plans);
    // Plans are reported in (index, id) order so two calls give their lines in the same order.
    // Resolve compares two such line lists, and an unstable order could make an unchanged task
    // look moved.
    std::sort(plans.begin(), plans.end(), [](const CCourseInfo* a, const CCourseInfo* b) {
        return std::pair(a->GetIndex(), a->GetId()) < std::pair(b->GetIndex(), b->GetId());
    });
    for (const CCourseInfo* plan : plans) {
        const auto was = m_lessons.find(plan->GetId());
        const auto now = after.find(plan->GetId());
        // A plan added or removed since the record was taken is skipped, so its lessons never show
        // as moved or cleared.
        if (was == m_lessons.end() || now == after.end())
            continue;
        std::vector<tagTABLE_NODE> gone, came;
        std::copy_if(was->second.begin(), was->second.end(), std::back_inserter(gone),
                     [&](const tagTABLE_NODE& node) { return !Holds(now->second, node); });
        std::copy_if(now->second.begin(), now->second.end(), std::back_inserter(came),
                     [&](const tagTABLE_NODE& node) { return !Holds(was->second, node); });
        const std::string description = m_task.GetCourseDesc(plan);
        // Lost and gained slots are paired by position. For was {A,B,C} and now {A,D}, gone is
        // {B,C} and came is {D}: B is reported as moved to D (moved 1) and C as cleared (cleared
        // 1). Gained slots beyond the lost ones produce no line.
        for (std::size_t i = 0; i < gone.size(); ++i) {
            const std::string from = m_task.GetTimeNodeDesc(&gone[i]);
            if (i < came.size()) {
                ++changes.moved;
                changes.lines.push_back(zem::Format("%s %s 调到 %s", description.c_str(), from.c_str(),
                                                    m_task.GetTimeNodeDesc(&came[i]).c_str()));
            } else {
                ++changes.cleared;
                changes.lines.push_back(zem::Format("%s %s 已清除", description.c_str(), from.c_str()));
            }
        }
    }
    return changes;
}

bool CConflictResolution::OfferToPutBack(const std::string& lead)
{
    const Changes changes = ChangesSince();
    std::string text = lead + "，但解决冲突时已经保存了这些变动：";
    for (const std::string& line : changes.lines)
        text += "\n" + line;
    // A question with no lines would ask about nothing visible, so a placeholder line stands for
    // changes the lesson comparison cannot show.
    if (changes.lines.empty())
        text += "\n（课表的其他变动）";
    text += "\n\n要恢复为解决冲突之前的课表吗？选“否”保留这些变动。";
    zem::MessageRequest question;
    question.text = text;
    question.icon = zem::MessageIcon::Question;
    question.buttons = zem::MessageButtons::YesNo;
    // Any answer but Yes leaves the task as saved and returns false.
    if (zem::ShowMessage(question) != zem::IDYES)
        return false;
    // The files first: memory follows only what the folder holds again.
    if (!m_task.PutPairBack(m_files))
        return false;
    // Reached only after the files were written back. Memory returns to the undo snapshot, then
    // the helper refills the working tables from it.
    m_undo.Restore();
    CTaskHelper(&m_task).RestoreTempTables();
    return true;
}

CPendingResolution::CPendingResolution() = default;
CPendingResolution::~CPendingResolution() = default;

bool CPendingResolution::Resolve(CScheduleTask& task, CTeacherConflictDlg& dialog, const ResolutionPurpose& purpose)
{
    // The record is taken only when none exists, and before the dialog runs, so it holds the task
    // as it stood before the first save of any purpose it comes to serve.
    if (!m_record)
        m_record = std::make_unique<CConflictResolution>(task);
    const std::vector<std::string> before = m_record->ChangesSince().lines;
    const bool saved = dialog.DoModal() == zem::IDOK;
    // A save counts as a move only when the change lines differ from those before the dialog. A
    // save that moved nothing adds no purpose.
    const bool moved = saved && m_record->ChangesSince().lines != before;
    // A purpose already listed under the same key is not added twice.
    const bool known = std::any_of(m_purposes.begin(), m_purposes.end(),
                                   [&](const ResolutionPurpose& made) { return made.key == purpose.key; });
    if (moved && !known)
        m_purposes.push_back(purpose);
    // A record nothing was saved for is nothing to offer.
    if (m_purposes.empty())
        m_record.reset();
    return saved;
}

CConflictResolution::Changes CPendingResolution::ChangesSince() const
{
    return m_record ? m_record->ChangesSince() : CConflictResolution::Changes{};
}

bool CPendingResolution::SettleAbandoned(const std::function<bool(const std::string& key)>& meant)
{
    std::string lead;
    for (auto made = m_purposes.begin(); made != m_purposes.end();) {
        if (meant(made->key)) {
            ++made;
            continue;
        }
        // Each purpose `meant` rejects is removed, and its text is joined into the lead: the first
        // after 没有, the rest after ，也没有.
        lead += (lead.empty() ? "没有" : "，也没有") + made->text;
        made = m_purposes.erase(made);
    }
    if (lead.empty())
        return false;
    // The record is set here: purposes are only added while a record exists, and they are cleared
    // with it.
    const bool putBack = m_record->OfferToPutBack(lead);
    // Put back, it was the record of every change; kept, it stays theirs that are still meant.
    if (putBack || m_purposes.empty())
        Carried();
    return putBack;
}

bool CPendingResolution::OfferBack(const std::string& lead)
{
    if (!m_record)
        return false;
    const bool putBack = m_record->OfferToPutBack(lead);
    // Whatever the answer, the record and every purpose end here.
    Carried();
    return putBack;
}

void CPendingResolution::OfferBackOnceClosed(const zem::gui::Dialog& window, const std::string& lead)
{
    if (window.IsEnded())
        OfferBack(lead);
}

bool CPendingResolution::ResolveClash(CScheduleTask& task, QWidget* parent, CCourseInfo& plan, CTeacherInfo& teacher,
                                      const std::string& kind, const std::string& change,
                                      const std::function<bool()>& passes, bool* changedTask)
{
    // The key joins the plan id and the teacher id with a tab, which PlanTeacherOf splits again.
    const ResolutionPurpose purpose{plan.GetId() + "\t" + teacher.GetId(), change};
    CTeacherConflictDlg conflicts(parent);
    conflicts.SetWindowTitle(kind + " - " + change);
    conflicts.AddConflict(&plan, &teacher, 1);
    bool changed = Resolve(task, conflicts, purpose);
    // `passes` runs after the dialog, so it judges the task as the save left it.
    const bool passed = passes();
    if (!passed)
        changed = SettleAbandoned([&purpose](const std::string& key) { return key != purpose.key; }) || changed;
    // `changedTask` may be null.
    if (changedTask)
        *changedTask = changed;
    return passed;
}

CPendingResolution::PlanTeacher CPendingResolution::PlanTeacherOf(const std::string& key)
{
    const std::size_t tab = key.find('\t');
    // With no tab, substr(0, npos) makes the whole key the plan id and the teacher id stays empty.
    return {key.substr(0, tab), tab == std::string::npos ? std::string() : key.substr(tab + 1)};
}

void CPendingResolution::Carried()
{
    m_record.reset();
    m_purposes.clear();
}
