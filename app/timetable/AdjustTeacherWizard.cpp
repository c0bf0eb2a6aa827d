/*
 * Runs the wizard that gives chosen teaching plans a chosen teacher. ChooseTarget picks a teacher
 * and shows that teacher's week on the right. Status counting, conflict solving and execution all
 * need both plans and a teacher. Execute asks a question that also lists the combined-class
 * partners changing along. For each plan it then sets the teacher, lets the helper move the
 * lessons from the old teacher to the new one, and logs an entry naming the old, the partners' and
 * the new teachers. It then commits and saves through the base.
 */
#include "app/timetable/AdjustTeacherWizard.h"

#include "app/shared/AppServices.h"
#include "app/shared/ObjectLists.h"
#include "app/shared/Strings.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <algorithm>

CAdjustTeacherWizard::CAdjustTeacherWizard(QWidget* parent) : CAdjustWizardBase(parent)
{
    SetCaptions(kTitle, kStep1, kStep2);
}

// Null when nothing or a non-teacher is chosen; unlike the room wizard, null stops status, solving
// and execution here.
CTeacherInfo* CAdjustTeacherWizard::NewTeacher() const { return dynamic_cast<CTeacherInfo*>(m_target); }

void CAdjustTeacherWizard::ShowIntro() { SetStatusText("课表已排好，却要换老师，不用着急，我来帮忙", false); }

void CAdjustTeacherWizard::ChoosePlans() { PickPlans(); }

void CAdjustTeacherWizard::ChooseTarget()
{
    CTeacherInfo* teacher = PickTeacher();
    if (!teacher)
        return;
    m_target = teacher;
    SetDlgItemText(IDC_STEP2, zem::Format("新的任课老师：%s", teacher->GetName().c_str()));
    // Shown at once so the new teacher's week can be seen before anything is counted.
    ShowTargetTable(&teacher->GetTable(true), TABLE_TEACHER);
    RefreshStatus();
}

void CAdjustTeacherWizard::ShowTables()
{
    ShowPlans();
    // Without a teacher the right grid keeps what it showed.
    if (CTeacherInfo* teacher = NewTeacher())
        ShowTargetTable(&teacher->GetTable(true), TABLE_TEACHER);
}

void CAdjustTeacherWizard::ShowStatus()
{
    // Without both nothing is counted, and the status keeps its last text.
    if (m_plans.empty() || !NewTeacher())
        return;
    CountConflicts(TABLE_TEACHER, "同一个老师调整没有意义", "没有冲突，可以调整");
}

void CAdjustTeacherWizard::SolveConflicts()
{
    CTeacherInfo* teacher = NewTeacher();
    if (m_plans.empty() || !teacher)
        return;
    const std::string change =
        zem::Format("将 %s 的任课教师修改为 %s", PlansText().c_str(), teacher->GetName().c_str());
    CTeacherConflictDlg dialog(this);
    dialog.SetWindowTitle("教师时间冲突 - " + change);
    dialog.AddConflicts(m_plans, teacher, TABLE_TEACHER);
    if (!ResolveConflicts(dialog, change))
        return;
    ShowTables();
    RefreshStatus();
}

// The combined-class partners not chosen that take the new teacher with a chosen plan, each on a
// line of its own, so that the question names every plan that changes.
std::string CAdjustTeacherWizard::PartnersText(const CTeacherInfo* teacher) const
{
    CScheduleTask* task = Task();
    // Only called from Execute after the task was checked.
    CTaskHelper helper(task, AppHelperContext());
    std::vector<const CCourseInfo*> named;
    std::string text;
    for (const CCourseInfo* plan : m_plans)
        for (const CCourseInfo* partner : helper.PartnersTakingTeacher(plan, plan->GetTeacherId(), true)) {
            // Skips partners that already have the new teacher, partners chosen themselves
            // (PlansText names them), and partners named for an earlier plan: two chosen plans
            // sharing one partner name it once.
            if (partner->GetTeacherId() == teacher->GetId() ||
                std::find(m_plans.begin(), m_plans.end(), partner) != m_plans.end() ||
                std::find(named.begin(), named.end(), partner) != named.end())
                continue;
            named.push_back(partner);
            text += zem::Format("\n合班的 %s 也一并调整", task->GetCourseDesc(partner).c_str());
        }
    return text;
}

void CAdjustTeacherWizard::Execute()
{
    CScheduleTask* task = Task();
    CTeacherInfo* teacher = NewTeacher();
    if (!task)
        return;
    if (m_plans.empty() || !teacher) {
        zem::ShowMessage("请选择要调整的教学计划和新的任课教师");
        return;
    }
    if (!MayExecute())
        return;
    // The partner lines are appended to the question, one per line.
    if (!Confirm(zem::Format("确定要将 %s 的任课教师\n调整为 %s 老师吗", PlansText().c_str(), teacher->GetName().c_str()) +
                 PartnersText(teacher)))
        return;

    CTaskHelper helper(task, AppHelperContext());
    // Done once before any plan changes; CommitAndSave later commits the working tables.
    helper.RestoreTempTables();
    for (CCourseInfo* plan : m_plans) {
        // A combined-class partner changed with an earlier plan has the teacher by now: its lessons
        // are the shared ones and moved already.
        if (plan->GetTeacherId() == teacher->GetId())
            continue;
        const std::string description = task->GetCourseDesc(plan);
        // Looked up before SetTeacher; null when the old id names no teacher of the task, which
        // gives kNoTeacher in the entry.
        CTeacherInfo* oldTeacher = task->GetTeacher(plan->GetTeacherId());
        // The partners' teachers give up the class's lessons too, so their tables changed.
        std::vector<std::string> partnerTeachers;
        // Collected before SetTeacher because the lookup goes by the old teacher id.
        for (const CCourseInfo* partner : helper.PartnersTakingTeacher(plan, plan->GetTeacherId(), true))
            if (task->GetTeacher(partner->GetTeacherId()))
                StringArrayAddUnique(partnerTeachers, partner->GetTeacherId());
        plan->SetTeacher(teacher->GetId());
        helper.ChangeTeacher(plan, oldTeacher, teacher);

        auto entry = std::make_unique<CAdjustmentEntry>();
        entry->title = zem::Format("%s 调整任课教师 %s %s -> %s", GetNowString().c_str(), description.c_str(),
                                   oldTeacher ? oldTeacher->GetName().c_str() : kNoTeacher,
                                   teacher->GetName().c_str());
        CollectCombinedClassIds(entry->ids, plan, task);
        if (oldTeacher)
            StringArrayAddUnique(entry->ids, oldTeacher->GetId());
        for (const std::string& id : partnerTeachers)
            StringArrayAddUnique(entry->ids, id);
        // The new teacher's id is always in the entry; the old one only when it names a teacher of
        // the task.
        StringArrayAddUnique(entry->ids, teacher->GetId());
        AddHistoryEntry(std::move(entry));
    }
    // On failure the base has put the change back, and the plans stay chosen.
    if (!CommitAndSave())
        return;
    // The flag goes to ChooseAdjustPlans on the next pick.
    m_plansChosen = false;
    ShowTables();
}
