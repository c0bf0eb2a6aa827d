/*
 * Runs the wizard that gives chosen teaching plans a chosen room, or takes their fixed room away.
 * ChooseTarget puts a picked room into the base's m_target and ClearRoom empties it; both redraw
 * the right-hand grid and refresh the status, where the base counts room conflicts. SolveConflicts
 * hands the plans and the room to a conflict dialog before execution. Execute gives the new room
 * id to each plan and its combined-class partners, moves the chosen plan's placed lessons in the
 * helper's working tables, and logs one entry per plan naming every room touched. It then commits
 * and saves through the base. A null target means the rooms are taken away.
 */
#include "app/timetable/AdjustRoomWizard.h"

#include "app/controls/DialogPlacement.h"
#include "app/controls/HoverButton.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/shared/AppServices.h"
#include "app/shared/ObjectLists.h"
#include "app/shared/Strings.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <tuple>

CAdjustRoomWizard::CAdjustRoomWizard(QWidget* parent) : CAdjustWizardBase(parent)
{
    SetCaptions(kTitle, kStep1, kStep2);
}

// The cast yields null both when nothing is chosen and when the chosen object is not a room; every
// caller here reads null as "no room from now on".
CRoomInfo* CAdjustRoomWizard::NewRoom() const { return dynamic_cast<CRoomInfo*>(m_target); }

void CAdjustRoomWizard::ShowIntro()
{
    SetStatusText("课表已排好，却要换教室和场地，不用着急，我来帮忙", false);
    QWidget* step2 = GetDlgItem(IDC_STEP2);
    const QRect rect = step2->geometry();
    // Narrows the step-2 button by 105 so the 100-wide clear button placed at its old right end
    // leaves a 5-pixel gap.
    SetWidgetSize(step2, rect.width() - 105, rect.height());
    // Uses the rect taken before narrowing: the button spans right+1-100 to right+1, the last 100
    // pixels of the old button.
    AddHoverButton(this, IDC_NO_ROOM, "取消指定的教室",
                   zem::Rect(rect.right() + 1 - 100, rect.top(), rect.right() + 1, rect.bottom() + 1));
}

void CAdjustRoomWizard::ShowRoom()
{
    CRoomInfo* room = NewRoom();
    // With no room the right grid is only cleared.
    ShowTargetTable(room ? &room->GetCombineTable(true) : nullptr, TABLE_ROOM);
}

void CAdjustRoomWizard::OnCommand(int id)
{
    // The clear button is handled here and never passed on to the base.
    if (id == IDC_NO_ROOM) {
        ClearRoom();
        return;
    }
    CAdjustWizardBase::OnCommand(id);
}

void CAdjustRoomWizard::ChoosePlans() { PickPlans(); }

void CAdjustRoomWizard::ChooseTarget()
{
    if (!Task())
        return;
    CRoomPickerDlg picker(this);
    if (picker.DoModal() != zem::IDOK)
        return;
    auto* room = dynamic_cast<CRoomInfo*>(picker.GetSelectedObject());
    // An object that is not a room leaves the previous target as it was.
    if (!room)
        return;
    m_target = room;
    SetDlgItemText(IDC_STEP2, zem::Format("新的教室和场地：%s", room->GetName().c_str()));
    ShowRoom();
    // RefreshStatus first settles a resolution made for another choice, since ChoiceKey changes
    // with m_target, then recounts.
    RefreshStatus();
}

void CAdjustRoomWizard::ClearRoom()
{
    m_target = nullptr;
    SetDlgItemText(IDC_STEP2, kStep2);
    ShowTargetTable(nullptr, TABLE_ROOM);
    RefreshStatus();
    // The message depends on whether plans are chosen yet.
    zem::ShowMessage(!m_plans.empty()
                         ? "右侧已清空\r\n请点击下方的执行调整按钮，可取消左侧教学计划中已指定的教室和场地"
                         : "请在左侧选择要取消教室的教学计划，再点击下方的执行调整按钮。");
}

void CAdjustRoomWizard::ShowTables()
{
    ShowPlans();
    ShowRoom();
}

void CAdjustRoomWizard::ShowStatus()
{
    if (m_plans.empty())
        return;
    // A null room still goes to CountConflicts; the "none" text then says that executing takes the
    // assigned room away.
    CountConflicts(TABLE_ROOM, "同一教室和场地，调整没有意义",
                   NewRoom() ? "没有冲突，可以调整" : "没有选择新的教室，单击调整按钮可以取消已指定的教室");
}

void CAdjustRoomWizard::SolveConflicts()
{
    CRoomInfo* room = NewRoom();
    // Taking a room away has nothing to collide with, so conflicts are solved only with a room
    // chosen.
    if (m_plans.empty() || !room)
        return;
    const std::string change = zem::Format("将 %s 的教室修改为 %s", PlansText().c_str(), room->GetName().c_str());
    CTeacherConflictDlg dialog(this);
    dialog.SetWindowTitle("教室和场地时间冲突 - " + change);
    dialog.AddConflicts(m_plans, room, TABLE_ROOM);
    // Tables are redrawn only after the base reports a resolution.
    if (!ResolveConflicts(dialog, change))
        return;
    ShowTables();
    RefreshStatus();
}

void CAdjustRoomWizard::Execute()
{
    CScheduleTask* task = Task();
    if (!task)
        return;
    if (m_plans.empty()) {
        zem::ShowMessage("请选择要调整的教学计划");
        return;
    }
    // Refuses while conflicts remain or while the execute button is off.
    if (!MayExecute())
        return;
    CRoomInfo* room = NewRoom();
    const std::string plans = PlansText();
    // Taking rooms away asks with No as the default answer.
    const bool yes = room ? Confirm(zem::Format("确定要将 %s 的教室\n调整为 %s 吗", plans.c_str(), room->GetName().c_str()))
                          : Confirm(zem::Format("没有指定新的教室，您是要取消 %s 已安排的教室吗", plans.c_str()), true);
    if (!yes)
        return;

    // An empty id is what each plan gets when the room is taken away.
    const std::string newId = room ? room->GetId() : std::string();
    CTaskHelper helper(task, AppHelperContext());
    helper.RestoreTempTables();
    // Ids of every plan already given the room, so a chosen partner handled with an earlier plan
    // is skipped.
    std::vector<std::string> changed;
    for (CCourseInfo* plan : m_plans) {
        // Both plans of a combined class chosen: the first one's change moved the other's lessons.
        if (StringArrayContainsNoCase(changed, plan->GetId()))
            continue;
        // Read before SetRoom so the entry can name the fixed room the plan had.
        const std::string oldRoom = plan->GetSpecialRoomId();
        // The description names the room: the one it had.
        const std::string description = task->GetCourseDesc(plan);
        // The plan first, then each other course of its combined class found in the task: a class
        // combined of A, B and C with A chosen gives {A, B, C}.
        std::vector<CCourseInfo*> members{plan};
        if (CCombineClass* combined = task->GetCC(plan->GetId()))
            for (const std::string& otherId : combined->GetCombineCourse())
                if (CCourseInfo* other = task->FindCourse(otherId); other && other != plan)
                    members.push_back(other);
        for (CCourseInfo* member : members) {
            member->SetRoom(newId);
            StringArrayAddUnique(changed, member->GetId());
        }
        // The rooms the lessons (the partners' too) leave change as well, fixed or given by the
        // scheduling. A lesson's move takes its partners' along.
        std::vector<std::string> leftRooms;
        // Only the chosen plan's own lessons go to ChangeRoom; the partners' lessons are walked
        // only for the rooms they leave.
        std::vector<std::tuple<tagTABLE_NODE, int>> lessons;
        for (CCourseInfo* member : members)
            ForEachPlacedLesson(task->GetSchoolStructure(), *member,
                                [&](const tagTABLE_NODE& node, int part, const CCourseTableNode& cell) {
                                    if (member == plan)
                                        lessons.emplace_back(node, part);
                                    // Part 2 reads the cell's data slot 2; every other part reads
                                    // slot 1.
                                    const std::string& lessonRoom = cell.data(part == 2 ? 2 : 1).GetRoomId();
                                    // An empty room or the new room itself is not a room left.
                                    if (!lessonRoom.empty() && lessonRoom != newId)
                                        StringArrayAddUnique(leftRooms, lessonRoom);
                                });
        for (const auto& [node, part] : lessons)
            helper.ChangeRoom(plan, node, part, newId);

        auto entry = std::make_unique<CAdjustmentEntry>();
        entry->title = zem::Format("%s 调整教室和场地 %s -> %s", GetNowString().c_str(), description.c_str(),
                                   room ? room->GetName().c_str() : kNoRoom);
        // The ids are the combined class's, the old fixed room, the rooms left and the new room;
        // AddHistoryEntry adds any ids pending from a conflict resolution.
        CollectCombinedClassIds(entry->ids, plan, task);
        if (!oldRoom.empty())
            StringArrayAddUnique(entry->ids, oldRoom);
        StringArrayAddAllUnique(entry->ids, leftRooms);
        if (room)
            StringArrayAddUnique(entry->ids, newId);
        AddHistoryEntry(std::move(entry));
    }
    // On failure the base has put the change back, and the plans stay chosen.
    if (!CommitAndSave())
        return;
    // The flag goes to ChooseAdjustPlans on the next pick.
    m_plansChosen = false;
    ShowTables();
}
