/*
 * Edits the teaching plans of every class on one page: a card per class on the left and the
 * selected class's plans as rows on the right. The page works on its own clones of the task's
 * classes, subjects, teachers and rooms, plus one working plan list per class, keyed by class id.
 * Rows are where edits happen. ShowClassPlans first commits the rows of the class that was shown
 * back into its list through CommitRows and PlanFromRow, then refills the rows. Added or replaced
 * rows arrive as WM_PAGE_ROW and pass through OnPlanRow, which resolves names, checks the row and
 * makes any missing objects. Batch modify, clone and the clear commands move from class to class
 * by selecting cards, so each switch depends on that commit.
 */
#include "app/data/PlanListPage.h"

#include "app/shared/AppServices.h"
#include "app/controls/DialogLook.h"
#include "app/controls/GdiResources.h"
#include "app/controls/HoverButton.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/shared/PlanSheetColumns.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "app/data/BatchModifyPlanDlg.h"
#include "app/output/import/PlanImportDlg.h"
#include "app/output/workbook/PlanWorkbook.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/Log.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/gui/ModalState.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ReportList.h"

#include <algorithm>
#include <charconv>
#include <set>

using zem::Rect;
using zem::gui::ReportList;

namespace {

// The name of the list's object that an imported name means. Imported names come normalised
// (blanks gone, parentheses full-width) while names typed on the pages keep theirs, so without
// this a plan of "初一(1)班" imported into the task would make a second class "初一（1）班".
std::string KnownName(const CZemObjectList& list, const std::string& name)
{
    // An imported name that matches no object is returned unchanged, so a new name stays exactly
    // as it arrived.
    const CZemObject* found = FindByImportedName(list, name);
    return found ? found->GetName() : name;
}

// The card column is this many pixels wide. The two heading heights below give the coloured band
// above the cards and the grey band above the plan rows.
constexpr int kCardWidth = 210;
constexpr int kCardHeading = 30;
constexpr int kPlanHeading = 24;
// One frame colour is used both around the card column and around the plan heading.
constexpr zem::COLORREF kFrameColor = zem::RGB(156, 182, 197);

// List column 0 holds the plan's id and is inserted with width 0, so users never see it. Rows are
// matched back to their working plans through this column.
constexpr int kId = 0;

// Compares byte by byte after std::tolower, and only when the sizes match. For example, "Room A"
// equals "room a", but "Room A" and "Room A " differ because their lengths differ.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns 0 when no name matches, so a row whose name is not in the list opens the dialog on the
// list's first entry instead of on no entry.
int IndexNoCase(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualNoCase(names[i], name))
            return static_cast<int>(i);
    return 0;
}

// The names come in the order ObjectsInOrder gives. That order is also the dialog's index order,
// which IndexNoCase relies on.
std::vector<std::string> NamesInOrder(const CZemObjectList& list)
{
    std::vector<std::string> names;
    for (CZemObject* object : ObjectsInOrder(list))
        names.push_back(object->GetName());
    return names;
}

// Trims the text, then applies std::atoi, so text that is not a number gives 0 and trailing
// garbage is cut off: " 3 " gives 3, "2x" gives 2, "" gives 0.
int ToInt(const std::string& text)
{
    return std::atoi(std::string(zem::Trim(text)).c_str());
}

// A plan as an import compares it: class, subject, teacher and the kind that tells two plans of
// theirs apart, normalised.
std::string PlanRowKey(const std::string& className, const std::string& course, const std::string& teacher,
                       const std::string& kind = {})
{
    // The "#" separators keep the fields apart, so class "ab" with subject "c" never matches class
    // "a" with subject "bc". The kind is only lower-cased, while the names go through NameKey.
    return zem::NameKey(className) + "#" + zem::NameKey(course) + "#" + zem::NameKey(teacher) + "#" + zem::ToLowerAscii(kind);
}

// Accepts 1 to 5 ASCII digits after trimming: "12" passes, while "-1", "1.5", "" and "123456" are
// refused. This refuses signs and decimals that std::atoi would otherwise read silently.
bool IsWholeNumber(const std::string& text)
{
    const std::string_view number = zem::Trim(text);
    return !number.empty() && number.size() < 6 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empties the target first, then adds a Clone of each source object in the source's order. The
// page's edits therefore land on these clones, not on the task's own objects.
void CloneInto(CZemObjectList& target, const CZemObjectList& source)
{
    target.RemoveAll();
    for (CZemObject* object : ObjectsInOrder(source))
        target.Add(object->Clone());
}


}  // namespace

// Checks and converts a typed weekly count. A null count only checks. The stored count is built
// from the normalised text, not from the parsed double.
bool ParseWeekCountText(const std::string& text, CWeekCount* count)
{
    // A full-width "。" is read as a decimal point, so "2。5" is accepted as 2.5.
    const std::string number = zem::ReplaceAll(std::string(zem::Trim(text)), "。", ".");
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    // The whole text must be a fixed-format number: "2.5x" stops early and is refused. !(value >=
    // 0) refuses negatives; values above 1e6 are refused too.
    if (number.empty() || error != std::errc() || stop != end || !(value >= 0) || value > 1e6)
        return false;
    // A count is whole or half a lesson more: 2.7 would be stored as 2 without a word.
    const double twice = value * 2;
    // Doubling must give a whole number: 2.5 gives 5 and passes, while 2.7 gives 5.4 and is
    // refused.
    if (twice != static_cast<double>(static_cast<long long>(twice)))
        return false;
    if (count)
        *count = CWeekCount(number);
    return true;
}

// The block length must be 0, 1, or from 2 up to the whole count. *blocks reports whether that
// length passed, even when the block count is then refused. Times multiplied by max(1, nodes) may
// not exceed the whole count: with count 4 and nodes 2, times 2 uses 4 and passes, and times 3
// needs 6 and is refused.
std::string PlanBlocksRefusal(const CWeekCount& count, int nodes, int times, bool* blocks)
{
    if (blocks)
        *blocks = false;
    if (!(nodes == 0 || nodes == 1 || (nodes >= 2 && nodes <= count.GetWholeCount())))
        return "连课节数必须在1和周课时数之间";
    if (blocks)
        *blocks = true;
    // Blocks were once sent as typed: a negative number, or more blocks than the week holds,
    // reached the plan unchecked.
    if (times < 0)
        return "连课次数不能小于0";
    if (times > 0 && times * std::max(1, nodes) > count.GetWholeCount())
        return "连课次数与连课节数的乘积不能超过周课时数";
    return {};
}

// The timer fires only once: the callback kills kImportTimer before doing anything, and ignores
// any other id.
CPlanListPage::CPlanListPage(QWidget* parent)
    : CBasicDataPage(parent), m_timers([this](int id) {
          if (id != kImportTimer)
              return;
          m_timers.KillTimer(kImportTimer);
          // The offer never opens over a window the user opened meanwhile.
          if (zem::gui::OtherModalOpen(this))
              return;
          Import();
      })
{
    m_title = "教学计划信息列表";
    m_importTitle = "教学计划信息";
    m_importKey = "plan";
    m_cellCountStopsImport = true;
}

CPlanListPage::~CPlanListPage() = default;

// Returns null for a class id that has no card. LoadPlans drops plans of such classes, and clone
// skips them.
CZemObjectList* CPlanListPage::PlansOf(const std::string& classId) const
{
    const auto found = m_plans.find(classId);
    return found == m_plans.end() ? nullptr : found->second.get();
}

// Builds the card list, adds the clone, batch modify, export and clear buttons, and removes sort
// and batch add.
bool CPlanListPage::OnInitDialog()
{
    m_cards = new CCardListBox(this);
    m_cards->m_font = CGdiResources::GetInstance()->NormalFont;
    if (!CBasicDataPage::OnInitDialog())
        return false;
    AddControl(IDC_CARDS, m_cards);
    InsertButton(AddHoverButton(this, IDC_CLONE, "克隆(&L)"), GetDlgItem(IDC_EDIT), 6);
    InsertButton(AddHoverButton(this, IDC_BATCH_MODIFY, "批量修改(&B)"), GetDlgItem(IDC_DELETE), 6);
    InsertButton(AddHoverButton(this, IDC_EXPORT, "导出(&T)"), GetDlgItem(IDC_PRINT), 6);
    InsertButton(AddHoverButton(this, IDC_CLEAR, "清空(&R)"), nullptr, 15);
    RemoveButton(GetDlgItem(IDC_SORT));
    // Plans are entered one by one, imported or cloned; there is no batch add here.
    RemoveButton(GetDlgItem(IDC_BATCH_ADD));
    // The card signal is ignored while m_showing is set. SelectCard and LoadPlans set it so that
    // ShowClassPlans runs exactly once, called directly after the selection.
    QObject::connect(m_cards, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_showing)
            ShowClassPlans();
    });

    // The working lists must be filled before LoadPlans, which makes one card per class from
    // m_classes.
    CopyListsFromTask();
    if (Task())
        LoadPlans();
    // A page with no classes offers the import by itself half a second after opening.
    if (m_cards->GetCount() == 0)
        m_timers.SetTimer(kImportTimer, 500);
    LayoutCards();
    UpdateStatus();
    UpdateButtons();
    return true;
}

void CPlanListPage::InitColumns()
{
    CBasicDataPage::InitColumns();
    InsertPlanColumns();
}

// Sheet columns keep their sheet index as their list column, so the m_col indices address both
// list columns and the cells of a typed row. The class column is skipped because the selected card
// stands for the class. Column 0 of a row is the class name, while column 0 of the list is the
// hidden id.
void CPlanListPage::InsertPlanColumns()
{
    ReportList* list = GetList();
    list->InsertColumn(kId, "ID", ReportList::Align::Left, 0);
    const std::vector<PlanSheetColumn>& columns = PlanSheetColumns(m_selfStudy);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].cell != PlanCell::Class)
            list->InsertColumn(static_cast<int>(i), columns[i].heading,
                               columns[i].centred ? ReportList::Align::Center : ReportList::Align::Left, columns[i].width);
}

// Finds each plan cell's position in the sheet layout of the requested mode, whether regular or
// self-study.
CPlanListPage::PlanColumns CPlanListPage::ColumnsOf(bool selfStudy)
{
    auto at = [selfStudy](PlanCell cell) { return PlanCellIndex(selfStudy, cell); };
    return {at(PlanCell::Course), at(PlanCell::Teacher), at(PlanCell::Kind), at(PlanCell::WeekCount),
            at(PlanCell::Nodes), at(PlanCell::Times), at(PlanCell::Room)};
}

CZemObjectList& CPlanListPage::TaskPlans(CScheduleTask& task) const
{
    return task.GetCourseInfoList();
}

std::string CPlanListPage::KindText(const CCourseInfo& plan) const
{
    // Main plans show the first kind name and all other plans show the second.
    return m_kindNames[plan.IsMainCourse() ? 0 : 1];
}

void CPlanListPage::SetKind(CCourseInfo& plan, const std::string& text) const
{
    // Only text equal to kMainCourse makes a plan main. Any other text, including an empty one,
    // makes it minor.
    plan.SetMainCourse(text == kMainCourse ? 1 : 0);
}

void CPlanListPage::resizeEvent(QResizeEvent* event)
{
    CBasicDataPage::resizeEvent(event);
    LayoutCards();
}

// Splits the frame: a fixed-width card column on the left, and the heading and plan list to its
// right.
void CPlanListPage::LayoutCards()
{
    ReportList* list = GetList();
    if (!list || !m_cards)
        return;
    // The base has put the list in the whole frame; the cards take its left part.
    Rect frame = WidgetRect(list);
    // After the first layout the list already sits right of the cards, so its left and top are
    // taken back from m_cardFrame. Without this, every resize would push the card column further
    // right.
    if (m_cardFrame.Width() > 0 && frame.left > m_cardFrame.left)
        frame.left = m_cardFrame.left, frame.top = m_cardFrame.top;
    // The negative values grow the frame by 1 pixel on the left, top and right and by 2 at the
    // bottom.
    frame.DeflateRect(-1, -1, -1, -2);
    m_cardFrame = Rect(frame.left, frame.top, frame.left + kCardWidth, frame.bottom);
    Rect cards(m_cardFrame.left, m_cardFrame.top + kCardHeading, m_cardFrame.right, m_cardFrame.bottom);
    cards.DeflateRect(1, 1, 1, 1);
    SetWidgetRect(m_cards, cards);
    // The plan heading starts 10 pixels right of the card column; the list fills the space below
    // it.
    m_planHeading = Rect(m_cardFrame.right + 10, frame.top, frame.right, frame.top + kPlanHeading);
    Rect plans(m_planHeading.left, frame.top + kPlanHeading, frame.right, frame.bottom);
    plans.DeflateRect(1, 1, 1, 1);
    SetWidgetRect(list, plans);
    update();
}

void CPlanListPage::DrawExtra(zem::gui::DC& dc, const Rect&)
{
    // Nothing is drawn until LayoutCards has set m_cardFrame.
    if (m_cardFrame.Width() <= 0)
        return;
    dc.FrameRect(m_cardFrame, kFrameColor);
    Rect band(m_cardFrame.left + 1, m_cardFrame.top + 1, m_cardFrame.right - 1, m_cardFrame.top + kCardHeading);
    dc.FillSolidRect(band, zem::RGB(172, 80, 215));
    // The heading font is built once, on the first paint, from the default font's family.
    static const zem::gui::Font headingFont = zem::gui::Font::FromPoints(
        110, CGdiResources::GetInstance()->DefaultFont.GetQFont().family().toStdString());
    dc.SelectFont(headingFont);
    dc.SetBkMode(zem::gui::TRANSPARENT);
    dc.SetTextColor(zem::RGB(255, 255, 255));
    // The previous character spacing is saved and restored after the heading, so later text drawn
    // on this device context keeps its usual spacing.
    const int extra = dc.SetTextCharacterExtra(2);
    dc.DrawText("班级列表", band, zem::gui::DT_CENTER | zem::gui::DT_VCENTER | zem::gui::DT_SINGLELINE);
    dc.SetTextCharacterExtra(extra);
    dc.FillSolidRect(m_planHeading, zem::RGB(196, 202, 227));
    dc.FrameRect(m_planHeading, kFrameColor);
    // The "class's plans" caption appears only while a class's plan list is shown.
    if (m_shownPlans) {
        dc.SelectFont(DialogFont());
        dc.SetTextColor(zem::RGB(0, 0, 0));
        Rect text(m_planHeading.left + 5, m_planHeading.top, m_planHeading.right, m_planHeading.bottom);
        dc.DrawText(zem::Format("%s 的%s", m_className.c_str(), m_what.c_str()), text,
                    zem::gui::DT_LEFT | zem::gui::DT_VCENTER | zem::gui::DT_SINGLELINE);
    }
}

// ---- loading and showing

void CPlanListPage::CopyListsFromTask()
{
    // Without a task the lists stay as they were.
    CScheduleTask* task = Task();
    if (!task)
        return;
    CloneInto(m_classes, task->GetClassInfoList());
    CloneInto(m_courses, task->GetSubjectInfoList());
    CloneInto(m_teachers, task->GetTeacherInfoList());
    CloneInto(m_rooms, task->GetRoomInfoList());
}

// Replaces any plan list already stored for this class id with an empty one. The card's item data
// points to a CCardInfo owned by m_cardInfos, while the class object itself stays in m_classes.
int CPlanListPage::AddCard(CZemObject* cls)
{
    m_plans[cls->GetId()] = std::make_unique<CZemObjectList>();
    auto info = std::make_unique<CCardInfo>();
    info->object = cls;
    const int index = m_cards->AddString(cls->GetName());
    m_cards->SetItemDataPtr(index, info.get());
    m_cardInfos.push_back(std::move(info));
    return index;
}

// Must only run with a task, because the task is dereferenced. m_showing keeps the cards'
// selection signal quiet while items are added.
void CPlanListPage::LoadPlans()
{
    CScheduleTask* task = Task();
    m_showing = true;
    for (CZemObject* cls : ObjectsInOrder(m_classes))
        AddCard(cls);
    // A task plan whose class has no card is skipped, since PlansOf returns null for it.
    for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(TaskPlans(*task)))
        if (CZemObjectList* plans = PlansOf(plan->GetClassId()))
            plans->Add(plan->Clone());
    int first = -1;
    for (int i = 0; i < m_cards->GetCount(); ++i) {
        // Every card's class received a list in AddCard, so PlansOf finds one here.
        const CZemObjectList& plans = *PlansOf(m_cards->GetItemObject(i)->GetId());
        UpdateClassCard(i, plans);
        if (first < 0 && !plans.IsEmpty())
            first = i;
    }
    m_showing = false;
    // Selects the first class that has plans, or the first card when no class has any.
    if (m_cards->GetCount() > 0)
        SelectCard(first < 0 ? 0 : first);
}

// Returns 0 without a task, so every non-zero total is then flagged as too large.
int CPlanListPage::UsablePeriods() const
{
    CScheduleTask* task = Task();
    return task ? task->GetSchoolStructure().GetWeekNodeCount() : 0;
}

// Totals for a card come from its stored plans. The shown card's totals come from its rows
// instead, through UpdateStatus.
void CPlanListPage::UpdateClassCard(int card, const CZemObjectList& plans)
{
    std::vector<KindCount> counts;
    for (const auto& [id, object] : plans) {
        const auto* plan = static_cast<const CCourseInfo*>(object);
        counts.push_back({KindText(*plan), plan->GetWeekCount()});
    }
    SetCardTotals(card, counts);
}

void CPlanListPage::SetCardTotals(int card, const std::vector<KindCount>& counts)
{
    CWeekCount sum;
    for (const KindCount& each : counts)
        sum += each.count;
    // The flag is set when the summed count exceeds the week's usable periods: with 30 usable,
    // plans of 20 and 10.5 sum to 30.5 and are flagged.
    m_cards->SetItemInfo(card, static_cast<int>(counts.size()), sum.ToString(),
                         sum > CWeekCount(UsablePeriods(), false));
}

void CPlanListPage::SelectCard(int index)
{
    // Indices outside the cards are ignored.
    if (index < 0 || index >= m_cards->GetCount())
        return;
    m_showing = true;
    m_cards->SetCurSel(index);
    m_showing = false;
    ShowClassPlans();
}

void CPlanListPage::ShowClassPlans()
{
    // Commits first, while m_shownPlans still points to the class that was shown. Clearing the
    // rows first would lose its unsaved edits.
    CommitRows();
    ReportList* list = GetList();
    list->DeleteAllItems();
    m_shownPlans = nullptr;
    m_classId.clear();
    m_className.clear();
    CZemObject* cls = m_cards->GetItemObject(m_cards->GetCurSel());
    if (cls) {
        m_classId = cls->GetId();
        m_className = cls->GetName();
        m_shownPlans = PlansOf(m_classId);
    }
    if (m_shownPlans) {
        for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(*m_shownPlans)) {
            const int row = list->InsertItem(list->GetItemCount(), plan->GetId());
            // Subjects, teachers and rooms are shown by their names in the page's working lists.
            // PlanFromRow maps those names back to ids.
            list->SetItemText(row, m_col.course, m_courses.GetObjectName(plan->GetSubjectId()));
            list->SetItemText(row, m_col.teacher, m_teachers.GetObjectName(plan->GetTeacherId()));
            list->SetItemText(row, m_col.kind, KindText(*plan));
            list->SetItemText(row, m_col.weekCount, plan->GetWeekCount().ToString());
            list->SetItemText(row, m_col.nodes, FormatContinuityCount(plan->GetContinuousNodes()));
            list->SetItemText(row, m_col.times, FormatContinuity(plan->GetContinuousTimes()));
            // The room cell is filled only for a fixed room. Other room strategies show an empty
            // cell.
            if (plan->GetRoomStrategy() == ROOM_STRATEGY_FIXED)
                list->SetItemText(row, m_col.room, m_rooms.GetObjectName(plan->GetRoomParam()));
        }
    }
    UpdateStatus();
    UpdateButtons();
}

// Builds a plan from a row's texts. It starts from a clone of base, so fields that have no column
// survive. A null base starts from a blank plan.
CCourseInfo* CPlanListPage::PlanFromRow(int row, const CCourseInfo* base) const
{
    ReportList* list = GetList();
    CCourseInfo* plan = base ? base->Clone() : new CCourseInfo;
    plan->SetId(list->GetItemText(row, kId));
    plan->SetClass(m_classId);
    plan->SetSubject(m_courses.GetObjectId(list->GetItemText(row, m_col.course)));
    plan->SetTeacher(m_teachers.GetObjectId(list->GetItemText(row, m_col.teacher)));
    SetKind(*plan, list->GetItemText(row, m_col.kind));
    plan->SetWeekCount(CWeekCount(list->GetItemText(row, m_col.weekCount)));
    plan->SetContinuousNodes(ParseContinuityCount(list->GetItemText(row, m_col.nodes)));
    plan->SetContinuousTimes(ParseContinuity(list->GetItemText(row, m_col.times)));
    // Trailing blanks and tabs are cut from the room name before it is looked up.
    std::string room = list->GetItemText(row, m_col.room);
    while (!room.empty() && (room.back() == ' ' || room.back() == '\t'))
        room.pop_back();
    const std::string roomId = m_rooms.GetObjectId(room);
    if (!roomId.empty()) {
        plan->SetRoomStrategy(ROOM_STRATEGY_FIXED);
        plan->SetRoomParam(roomId);
    } else if (!base || plan->GetRoomStrategy() == ROOM_STRATEGY_FIXED) {
        plan->SetRoomStrategy(ROOM_STRATEGY_NONE);
        plan->SetRoomParam("");
    }
    // The row position becomes the plan's index, so the row order is the saved order.
    plan->SetIndex(row);
    return plan;
}

// Turns each shown row back into a plan and replaces the shown class's list with the result.
void CPlanListPage::CommitRows()
{
    if (!m_shownPlans)
        return;
    std::vector<CCourseInfo*> rebuilt;
    std::string partnerLines;
    for (int row = 0; row < GetList()->GetItemCount(); ++row) {
        // found points into the list as it was before the rebuild. It stays valid until RemoveAll,
        // which is why every row is built first.
        const auto* found = static_cast<const CCourseInfo*>(m_shownPlans->Find(GetList()->GetItemText(row, kId)));
        CCourseInfo* plan = PlanFromRow(row, found);
        // Only a teacher change on an existing plan reaches its combined-class partners; new rows
        // have none.
        if (found && plan->GetTeacherId() != found->GetTeacherId())
            partnerLines += MovePartnersWithTeacher(*found, plan->GetTeacherId());
        rebuilt.push_back(plan);
    }
    m_shownPlans->RemoveAll();
    for (CCourseInfo* plan : rebuilt)
        m_shownPlans->Add(plan);
    if (!partnerLines.empty())
        ShowMessage("任课教师已修改" + partnerLines);
}

// A partner is the working copy, held in its class's list on this page, of another member of the
// plan's combined class. Members whose class has no card or no working copy are skipped, and so is
// the plan itself.
std::vector<CCourseInfo*> CPlanListPage::WorkingPartners(const std::string& planId) const
{
    std::vector<CCourseInfo*> partners;
    CScheduleTask* task = Task();
    const CCombineClass* combined = task ? task->GetCC(planId) : nullptr;
    if (!combined)
        return partners;
    for (const std::string& memberId : combined->GetCombineCourse()) {
        const CCourseInfo* member = memberId == planId ? nullptr : task->FindCourse(memberId);
        CZemObjectList* plans = member ? PlansOf(member->GetClassId()) : nullptr;
        if (auto* working = plans ? static_cast<CCourseInfo*>(plans->Find(memberId)) : nullptr)
            partners.push_back(working);
    }
    return partners;
}

// As the teacher wizard does: a partner another teacher teaches keeps that teacher.
std::string CPlanListPage::MovePartnersWithTeacher(const CCourseInfo& before, const std::string& teacherId)
{
    std::string lines;
    const std::string newName = m_teachers.GetObjectName(teacherId);
    for (CCourseInfo* partner : WorkingPartners(before.GetId())) {
        // A partner that already has the new teacher is neither changed nor reported.
        if (partner->GetTeacherId() == teacherId)
            continue;
        const std::string desc = WorkingPlanDesc(*partner);
        // Only partners taught by the plan's old teacher follow the change. A partner with a
        // different teacher keeps that teacher, and a line says so.
        if (partner->GetTeacherId() == before.GetTeacherId()) {
            partner->SetTeacher(teacherId);
            lines += zem::Format("\n合班的 %s 也一并改由 %s 老师任教", desc.c_str(), newName.c_str());
        } else {
            lines += zem::Format("\n合班的 %s 不随之调整，仍由原任课教师任教", desc.c_str());
        }
    }
    return lines;
}

std::string CPlanListPage::WorkingPlanDesc(const CCourseInfo& plan) const
{
    // Reads as "class subject(teacher room)", with the room added only when it is fixed and still
    // in the working list.
    std::string text = m_classes.GetObjectName(plan.GetClassId()) + ' ' + m_courses.GetObjectName(plan.GetSubjectId()) +
                       '(' + m_teachers.GetObjectName(plan.GetTeacherId());
    if (plan.GetRoomStrategy() == ROOM_STRATEGY_FIXED && m_rooms.Find(plan.GetRoomParam()))
        text += ' ' + m_rooms.GetObjectName(plan.GetRoomParam());
    return text + ')';
}

std::string CPlanListPage::PartnerCountRefusal(const std::string& planId, const CWeekCount& count,
                                               const std::function<bool(const CCourseInfo&)>& alsoChanged) const
{
    // Returns at the first partner whose count differs. alsoChanged lets a caller pass over
    // partners that the same change will also reach.
    for (const CCourseInfo* partner : WorkingPartners(planId))
        if (partner->GetWeekCount() != count && !(alsoChanged && alsoChanged(*partner)))
            return zem::Format("合班的 %s 周课时数为 %s，合班的各教学计划周课时数必须一致。\n"
                               "请在合班设置中先取消合班，或同时修改合班的各个班级。",
                               WorkingPlanDesc(*partner).c_str(), partner->GetWeekCount().ToString().c_str());
    return {};
}

// A modified row may not give one plan of a combined class a count its partners lack: the next
// automatic run would refuse to start.
bool CPlanListPage::Validate(const CPageRow* cells, CPageNotify* notify)
{
    const int row = GetList()->GetFirstSelected();
    // Only a replaced row with a selected row is checked. New rows pass, since they have no
    // partners yet.
    if (!notify || !notify->replace || !cells || row < 0)
        return true;
    CWeekCount count((*cells)[static_cast<std::size_t>(m_col.weekCount)]);
    // An empty count is taken as 1, the same value WriteRow would store for it.
    if (count.GetWholeCount() == 0 && !count.HasHalfNode())
        count.SetWholeCount(1);
    if (const std::string refusal = PartnerCountRefusal(GetList()->GetItemText(row, kId), count); !refusal.empty())
        return Refuse(notify, m_className + " " + GetList()->GetItemText(row, m_col.course) + "：" + refusal, false);
    return true;
}

// ---- status

std::string CPlanListPage::StatusText()
{
    // Sums the counts of the shown rows. It also sets m_statusWarning as a side effect.
    CWeekCount sum;
    for (int row = 0; GetList() && row < GetList()->GetItemCount(); ++row)
        sum += CWeekCount(GetList()->GetItemText(row, m_col.weekCount));
    // The flag follows the same rule as the cards: the sum exceeds the week's usable periods.
    m_statusWarning = sum > CWeekCount(UsablePeriods(), false);
    return zem::Format("可用周课时数 %d 节，%s当前已用周课时数 %s 节", UsablePeriods(), m_className.c_str(),
                       sum.ToString().c_str());
}

void CPlanListPage::UpdateStatus()
{
    CBasicDataPage::UpdateStatus();
    if (!m_cards || !GetList())
        return;
    update();
    const int card = m_cards->GetCurSel();
    if (card < 0 || !m_shownPlans)
        return;
    // The shown card's totals come from its rows, because its stored list lags behind the rows
    // until CommitRows.
    std::vector<KindCount> counts;
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        counts.push_back({GetList()->GetItemText(row, m_col.kind), CWeekCount(GetList()->GetItemText(row, m_col.weekCount))});
    SetCardTotals(card, counts);
}

void CPlanListPage::UpdateButtons()
{
    CBasicDataPage::UpdateButtons();
    if (GetDlgItem(IDC_CLONE))
        EnableItem(IDC_CLONE, GetList() && GetList()->GetItemCount() > 0);
}

// ---- rows

zem::LRESULT CPlanListPage::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    if (message == WM_PAGE_ROW)
        return OnPlanRow(zem::FromWParam<CPageNotify>(wParam), zem::FromLParam<const CPageRow>(lParam));
    if (message == WM_PLAN_BATCH_MODIFY)
        return OnBatchModify(zem::FromLParam<tagPLAN_BATCH_MODIFY>(lParam));
    // The self-study page ignores head-teacher names. Each class name is mapped through KnownName,
    // and names that match no class are skipped.
    if (message == WM_SET_HEAD_TEACHERS && !m_selfStudy) {
        if (auto* names = zem::FromLParam<const std::map<std::string, std::string>>(lParam))
            for (const auto& [className, teacher] : *names)
                if (auto* cls = static_cast<CClassInfo*>(m_classes.FindByName(KnownName(m_classes, className))))
                    cls->SetHeadTeacherName(teacher);
        return 0;
    }
    return CBasicDataPage::WindowProc(message, wParam, lParam);
}

// Checks an imported row and returns the first refusal it finds, or empty when the row may be
// added.
std::string CPlanListPage::CheckImportedRow(const CPageRow& cells, const CPageNotify& notify) const
{
    const std::string& course = cells[static_cast<std::size_t>(m_col.course)];
    const std::string& teacher = cells[static_cast<std::size_t>(m_col.teacher)];
    if (cells[0].empty())
        return "没有填写班级";
    if (course.empty())
        return "没有填写课程";
    if (teacher.empty())
        return "没有填写教师";
    // A count that is no number, or none, would be stored as some other count; the dialog refuses
    // a count of 0 of every kind.
    CWeekCount count;
    const std::string& weekCount = notify.NumberCell(cells, static_cast<std::size_t>(m_col.weekCount));
    // A count that does not parse is refused, and so is a zero count with no half lesson.
    if (!ParseWeekCountText(weekCount, &count) || (count.GetWholeCount() == 0 && !count.HasHalfNode()))
        return zem::Format("周课时数无效: %s", weekCount.c_str());
    // A blank block length or block count is allowed here; a filled one must be a whole number.
    for (const auto& [column, name] : {std::pair{m_col.nodes, "连课"}, std::pair{m_col.times, "次数"}}) {
        const std::string& cell = notify.NumberCell(cells, static_cast<std::size_t>(column));
        if (!zem::Trim(cell).empty() && !IsWholeNumber(cell))
            return zem::Format("%s无效: %s", name, cell.c_str());
    }
    // What the plan dialog would refuse: blocks the count cannot hold, and more lessons than the week has.
    auto number = [&](int column, int none) {
        const std::string cell(zem::Trim(cells[static_cast<std::size_t>(column)]));
        return cell.empty() ? none : std::atoi(cell.c_str());
    };
    if (const std::string refusal = PlanBlocksRefusal(count, number(m_col.nodes, 1), number(m_col.times, 0));
        !refusal.empty())
        return refusal;
    // The week's usable slots depend on the row's kind, and the count may not exceed them.
    const int usable = UsableSlotsOf(cells[static_cast<std::size_t>(m_col.kind)]);
    if (count > CWeekCount(usable, false))
        return zem::Format("周课时数 %s 超过了一周可用的 %d 节", count.ToString().c_str(), usable);
    // The shown class is the row's: a plan of the same subject and teacher is there already.
    const std::string key = PlanRowKey(cells[0], course, teacher, RepeatKind(cells[static_cast<std::size_t>(m_col.kind)]));
    // The rows compared are the shown class's. OnPlanRow has already selected the row's class
    // card, so these rows belong to the same class as cells[0].
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        if (PlanRowKey(m_className, GetList()->GetItemText(row, m_col.course), GetList()->GetItemText(row, m_col.teacher),
                       RepeatKind(GetList()->GetItemText(row, m_col.kind))) == key)
            return zem::Format("重复的%s：%s %s %s", m_what.c_str(), cells[0].c_str(), course.c_str(), teacher.c_str());
    return {};
}

// Handles a row typed in a dialog or arriving from an import. Returns -1 when the row is refused.
zem::LRESULT CPlanListPage::OnPlanRow(CPageNotify* notify, const CPageRow* typedCells)
{
    if (!notify || !typedCells)
        return -1;
    // Rows with too few cells are left to the base.
    if (typedCells->size() < static_cast<std::size_t>(MinimumCells()))
        return CBasicDataPage::OnPageRow(notify, typedCells);
    // Each sheet heading's first word labels its column when ReadRow maps the typed cells onto the
    // page's columns.
    std::vector<std::string> headings;
    for (const std::vector<std::string>& words : PlanSheetHeadings(m_selfStudy))
        headings.push_back(words.front());
    CPageRow known;
    if (!ReadRow(*typedCells, notify, headings, known))
        return -1;
    ReadNumberCells(known, notify);
    const CPageRow* cells = &known;
    const std::pair<int, CZemObjectList*> lists[] = {{0, &m_classes}, {m_col.course, &m_courses},
                                                     {m_col.teacher, &m_teachers}, {m_col.room, &m_rooms}};
    auto kindOf = [&](int column) {
        return column == 0 ? "班级" : column == m_col.course ? "课程" : column == m_col.teacher ? "教师" : "教室";
    };
    // Class, subject, teacher and room cells are each matched against their working list.
    for (const auto& [column, list] : lists) {
        std::string& cell = known[static_cast<std::size_t>(column)];
        // Two of the task's objects the name fits alike: filing the plan under either would be a guess.
        if (const std::string twins = TwinNamesRefusal(*list, cell, kindOf(column)); !twins.empty()) {
            Refuse(notify, twins, false);
            return -1;
        }
        // The cell takes the spelling of the existing object it names. For example, an imported
        // "初一(1)班" becomes the page's "初一（1）班" when that class exists.
        cell = KnownName(*list, cell);
    }
    // The names this row makes new objects of, which are stored normalised.
    std::vector<int> created;
    for (const auto& [column, list] : lists)
        if (!known[static_cast<std::size_t>(column)].empty() && !list->FindByName(known[static_cast<std::size_t>(column)]))
            created.push_back(column);
    cells = &known;
    if (!notify->replace) {
        const std::string& className = (*cells)[0];
        auto showClass = [&] {
            for (int i = 0; i < m_cards->GetCount(); ++i)
                if (m_cards->GetText(i) == className) {
                    if (i != m_cards->GetCurSel())
                        SelectCard(i);
                    break;
                }
        };
        // Switches to the row's class card before checking, so the duplicate check compares
        // against that class's rows.
        showClass();
        if (notify->byName) {
            if (const std::string refusal = CheckImportedRow(*cells, *notify); !refusal.empty()) {
                Refuse(notify, refusal, true);
                return -1;
            }
        }
        if (!EnsureRowObjects(*cells)) {
            Refuse(notify, "班级、课程和教师都不能为空", false);
            return -1;
        }
        // Selects the card again, because EnsureRowObjects may have just made the class and its
        // card.
        showClass();
    }
    const zem::LRESULT result = CBasicDataPage::OnPageRow(notify, cells);
    // Drops any rewrite text the base wrote. The list is rebuilt below from the created names
    // only.
    notify->rewritten.clear();
    // A changed teacher reaches the combined class's partners now, and the page says which.
    if (result == 0 && notify->replace) {
        // A replaced row is committed at once, so a changed teacher reaches the combined partners
        // now.
        CommitRows();
        SettleResolution();
    }
    // The import's report names what the row made besides its plan.
    if (result == 0)
        for (int column : created) {
            notify->made.emplace_back(kindOf(column), (*cells)[static_cast<std::size_t>(column)]);
        }
    // Only rows whose typed form has the same cell count as the mapped row are compared. A new
    // name that was stored in a spelling other than the typed one is then reported as "typed →
    // stored", entries joined by "，".
    if (result == 0 && notify->typed && notify->typed->size() == cells->size())
        for (int column : created) {
            const std::string typed = zem::TrimBlanks((*notify->typed)[static_cast<std::size_t>(column)]);
            const std::string& stored = (*cells)[static_cast<std::size_t>(column)];
            if (!typed.empty() && typed != stored)
                notify->rewritten += (notify->rewritten.empty() ? "" : "，") + typed + " → " + stored;
        }
    return result;
}

// Only the class, subject, teacher and room columns offer names; other columns give an empty
// result.
CBasicDataPage::NumberCellNames CPlanListPage::NamesForNumberCell(std::size_t index) const
{
    const auto column = static_cast<int>(index);
    const std::pair<int, const CZemObjectList*> lists[] = {{0, &m_classes}, {m_col.course, &m_courses},
                                                           {m_col.teacher, &m_teachers}, {m_col.room, &m_rooms}};
    for (const auto& [at, list] : lists)
        if (at == column)
            return NamesOfList(column == 0 ? "班级" : column == m_col.course ? "课程" : column == m_col.teacher ? "教师" : "教室",
                               *list);
    return {};
}

// Checks whether adding rows would push the task past a limit. A replaced row counts once, not
// twice.
std::string CPlanListPage::CheckAddedRows(const std::vector<CPageRow>& rows, bool, int replacedRow) const
{
    std::set<std::string> keys;
    std::size_t plans = 0;
    for (const auto& [classId, list] : m_plans) {
        // The shown class is counted from its rows, which may be ahead of its stored list. The
        // replaced row is left out of both the keys and the count.
        if (classId == m_classId && m_shownPlans) {
            for (int row = 0; row < GetList()->GetItemCount(); ++row)
                if (row != replacedRow)
                    keys.insert(PlanRowKey(m_className, GetList()->GetItemText(row, m_col.course),
                                           GetList()->GetItemText(row, m_col.teacher),
                                           RepeatKind(GetList()->GetItemText(row, m_col.kind))));
            plans += static_cast<std::size_t>(GetList()->GetItemCount() - (replacedRow >= 0 ? 1 : 0));
            continue;
        }
        for (const CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(*list))
            keys.insert(PlanRowKey(m_classes.GetObjectName(classId), m_courses.GetObjectName(plan->GetSubjectId()),
                                   m_teachers.GetObjectName(plan->GetTeacherId()), RepeatKind(KindText(*plan))));
        plans += static_cast<std::size_t>(list->GetCount());
    }
    // New objects by their normalised names; each new room brings its places.
    std::map<const CZemObjectList*, std::set<std::string>> added;
    const std::pair<int, const CZemObjectList*> lists[] = {
        {0, &m_classes}, {m_col.course, &m_courses}, {m_col.teacher, &m_teachers}, {m_col.room, &m_rooms}};
    for (const CPageRow& row : rows) {
        if (row.size() < 8)
            continue;
        const std::string& course = row[static_cast<std::size_t>(m_col.course)];
        const std::string& teacher = row[static_cast<std::size_t>(m_col.teacher)];
        // Rows that are incomplete, or whose key already exists, are not counted, so duplicates
        // neither add plans nor make objects.
        if (row[0].empty() || course.empty() || teacher.empty() || !keys.insert(PlanRowKey(row[0], course, teacher, RepeatKind(row[static_cast<std::size_t>(m_col.kind)]))).second)
            continue;
        ++plans;
        for (const auto& [column, list] : lists) {
            const std::string& name = row[static_cast<std::size_t>(column)];
            // New names are collected by their normalised key, so two spellings of one new name
            // count once.
            if (!name.empty() && !list->FindByName(KnownName(*list, name)))
                added[list].insert(PlanRowKey(name, "", ""));
        }
    }
    // Places are counted as each new room at m_newRoomCapacity, plus the capacity of every
    // existing room: 2 new rooms at 40 and existing rooms of 100 places give 180.
    const std::size_t newRooms = added[&m_rooms].size();
    std::size_t places = newRooms * static_cast<std::size_t>(m_newRoomCapacity);
    for (const CRoomInfo* room : ObjectsInOrder<CRoomInfo>(m_rooms))
        places += room->GetCapacity();
    const std::pair<TaskObjectKind, std::size_t> totals[] = {
        {TaskObjectKind::Class, static_cast<std::size_t>(m_classes.GetCount()) + added[&m_classes].size()},
        {TaskObjectKind::Subject, static_cast<std::size_t>(m_courses.GetCount()) + added[&m_courses].size()},
        {TaskObjectKind::Teacher, static_cast<std::size_t>(m_teachers.GetCount()) + added[&m_teachers].size()},
        {TaskObjectKind::Room, static_cast<std::size_t>(m_rooms.GetCount()) + newRooms},
        {TaskObjectKind::RoomPlace, places},
        {m_selfStudy ? TaskObjectKind::SelfStudy : TaskObjectKind::Plan, plans}};
    // Returns the first limit exceeded, checked in the order listed.
    for (const auto& [kind, total] : totals)
        if (std::string refusal = CheckTaskLimitTotal(kind, total); !refusal.empty())
            return refusal;
    return {};
}

// Writes a row's cells into the list row in the page's own forms.
bool CPlanListPage::WriteRow(int row, bool, const CPageRow& cells, CPageNotify&)
{
    ReportList* list = GetList();
    auto cell = [&](int column) -> const std::string& { return cells[static_cast<std::size_t>(column)]; };
    list->SetItemText(row, m_col.course, cell(m_col.course));
    list->SetItemText(row, m_col.teacher, cell(m_col.teacher));
    // Any kind text that contains "副" is stored as minor, and every other text as main.
    list->SetItemText(row, m_col.kind, cell(m_col.kind).find("副") != std::string::npos ? kMinorCourse : kMainCourse);
    // An imported count was checked as it came; a dialog's count is a number already.
    CWeekCount count(cell(m_col.weekCount));
    // An empty count is stored as 1.
    if (count.GetWholeCount() == 0 && !count.HasHalfNode())
        count.SetWholeCount(1);
    list->SetItemText(row, m_col.weekCount, count.ToString());
    // Blank or non-numeric block cells become 0 through ToInt before they are formatted.
    list->SetItemText(row, m_col.nodes, FormatContinuityCount(ToInt(cell(m_col.nodes))));
    list->SetItemText(row, m_col.times, FormatContinuity(ToInt(cell(m_col.times))));
    list->SetItemText(row, m_col.room, cell(m_col.room));
    return true;
}

// Makes the class, subject, teacher and room the row names when they are missing. Returns false
// only when the class, subject or teacher is blank.
bool CPlanListPage::EnsureRowObjects(const CPageRow& cells)
{
    const std::string& course = cells[static_cast<std::size_t>(m_col.course)];
    const std::string& teacher = cells[static_cast<std::size_t>(m_col.teacher)];
    const std::string& roomName = cells[static_cast<std::size_t>(m_col.room)];
    if (cells[0].empty() || course.empty() || teacher.empty())
        return false;
    CTaskHelper helper(Task());
    const int priority = helper.GetPriorityIndex();
    // Each new object gets a fresh id, its name as short name too, the task's default priority,
    // and the next index in its list.
    auto make = [&](CZemObjectList& list, CZemObject* object, const std::string& name) {
        object->SetId(NewGuidString());
        object->SetName(name);
        if (auto* table = dynamic_cast<CZemTableObject*>(object))
            table->SetShortName(name);
        else if (auto* subject = dynamic_cast<CSubjectInfo*>(object))
            subject->SetShortName(name);
        object->SetPriority(priority);
        object->SetIndex(list.GetCount());
        list.Add(object);
        return object;
    };
    if (!m_classes.FindByName(cells[0])) {
        auto* cls = new CClassInfo;
        cls->SetStudentCount(static_cast<unsigned>(m_newClassStudents));
        make(m_classes, cls, cells[0]);
        // A new class also gets a card with an empty plan list.
        AddCard(cls);
    }
    if (!m_courses.FindByName(course))
        make(m_courses, new CSubjectInfo, course);
    if (!m_teachers.FindByName(teacher))
        make(m_teachers, new CTeacherInfo, teacher);
    // A room is made only when one is named.
    if (!roomName.empty() && !m_rooms.FindByName(roomName)) {
        auto* room = new CRoomInfo;
        room->SetCapacity(m_newRoomCapacity);
        make(m_rooms, room, roomName);
    }
    return true;
}

// ---- the dialogs

void CPlanListPage::OpenPlanDialog(bool modify)
{
    // Modify does nothing without a selected row.
    const int row = GetList()->GetFirstSelected();
    if (modify && row < 0)
        return;
    CAddPlanDlg dialog(this, this);
    dialog.m_page = this;
    dialog.m_selfStudy = m_selfStudy;
    dialog.m_classNames = NamesInOrder(m_classes);
    dialog.m_courseNames = NamesInOrder(m_courses);
    dialog.m_teacherNames = NamesInOrder(m_teachers);
    dialog.m_roomNames = NamesInOrder(m_rooms);
    dialog.m_kindNames = m_kindNames;
    // The dialog receives the page's working lists, so it sees objects made on the page that are
    // not yet saved.
    dialog.m_classes = &m_classes;
    dialog.m_courses = &m_courses;
    dialog.m_teachers = &m_teachers;
    dialog.m_classIndex = IndexNoCase(dialog.m_classNames, m_className);
    if (modify) {
        ReportList* list = GetList();
        dialog.m_modify = true;
        dialog.m_planId = list->GetItemText(row, kId);
        dialog.m_courseIndex = IndexNoCase(dialog.m_courseNames, list->GetItemText(row, m_col.course));
        dialog.m_teacherIndex = IndexNoCase(dialog.m_teacherNames, list->GetItemText(row, m_col.teacher));
        dialog.m_kindIndex = IndexNoCase(m_kindNames, list->GetItemText(row, m_col.kind));
        dialog.m_weekCount = list->GetItemText(row, m_col.weekCount);
        dialog.m_continuousNodes = ParseContinuityCount(list->GetItemText(row, m_col.nodes));
        dialog.m_continuousTimes = ParseContinuity(list->GetItemText(row, m_col.times));
        const std::string room = list->GetItemText(row, m_col.room);
        // Room index 0 means no room, so a room name is shifted by one. A room name not in the
        // list gives 1, the first room.
        dialog.m_roomIndex = room.empty() ? 0 : 1 + IndexNoCase(dialog.m_roomNames, room);
    }
    dialog.DoModal();
    // 取消, or the row given another teacher: a resolution made for the change is not the page's.
    SettleResolution();
}

void CPlanListPage::DeleteSelected()
{
    // After the base removes the rows, SettleResolution follows, as it does after the plan dialog.
    CBasicDataPage::DeleteSelected();
    SettleResolution();
}

// Finds the teacher id a plan has on the page at this moment.
std::string CPlanListPage::PageTeacherOf(const std::string& planId) const
{
    // For the shown class the row's teacher name counts, since the rows may be ahead of the stored
    // plan. A plan in the list without a row gives an empty id.
    if (m_shownPlans && m_shownPlans->Find(planId)) {
        for (int row = 0; row < GetList()->GetItemCount(); ++row)
            if (GetList()->GetItemText(row, kId) == planId) {
                const CZemObject* teacher = m_teachers.FindByName(GetList()->GetItemText(row, m_col.teacher));
                return teacher ? teacher->GetId() : std::string();
            }
        return {};
    }
    // Plans of other classes are read from their stored working lists.
    for (const auto& [classId, plans] : m_plans)
        if (const auto* plan = static_cast<const CCourseInfo*>(plans->Find(planId)))
            return plan->GetTeacherId();
    return {};
}

void CPlanListPage::Add()
{
    OpenPlanDialog(false);
}

void CPlanListPage::Edit()
{
    OpenPlanDialog(true);
}

void CPlanListPage::Import()
{
    CPlanImportDlg dialog(this);
    dialog.SetTitle("导入" + Title(), this, m_selfStudy);
    dialog.DoModal();
}

void CPlanListPage::Export()
{
    // Only the cross-table import format checks the names. When CrossTableSplitNames finds names,
    // the export is refused with their list.
    ExportPageWorkbook(this, kPlanExport, !m_selfStudy, m_what, [this](CScheduleTask& task) {
        if (AppServices().GetImportFormat() != zem::import::kCrossTableFormat)
            return std::string();
        const std::vector<std::string> names = CrossTableSplitNames(task, !m_selfStudy);
        return names.empty() ? std::string() : CrossTableRefusalText(names);
    });
}

void CPlanListPage::OnCommand(int id)
{
    // Once the user acts, the page no longer offers the import by itself.
    m_timers.KillTimer(kImportTimer);
    switch (id) {
    case IDC_CLONE:
        OnClone();
        break;
    case IDC_EXPORT:
        Export();
        break;
    case IDC_BATCH_MODIFY: {
        CBatchModifyPlanDlg dialog(this);
        dialog.m_caption = "批量修改" + m_what;
        dialog.m_selfStudy = m_selfStudy;
        dialog.m_receiver = this;
        dialog.m_classes = &m_classes;
        dialog.m_courses = &m_courses;
        dialog.DoModal();
        break;
    }
    case IDC_CLEAR: {
        const std::vector<zem::gui::MenuItem> items{
            {ID_CLEAR_CLASS, zem::Format("清空 %s 的%s", m_className.c_str(), m_what.c_str())},
            {ID_CLEAR_ALL, "清空所有班级的" + m_what}};
        QWidget* button = GetDlgItem(IDC_CLEAR);
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        // The menu opens just below the clear button, with one entry to clear the shown class and
        // one to clear every class.
        const int chosen = zem::gui::TrackPopupMenu(this, items, {at.x(), at.y()});
        if (chosen == ID_CLEAR_CLASS)
            ClearShownClass();
        else if (chosen == ID_CLEAR_ALL)
            ClearAllClasses();
        break;
    }
    default:
        CBasicDataPage::OnCommand(id);
        // Commands left to the base return here and skip the status and button refresh below.
        return;
    }
    UpdateStatus();
    UpdateButtons();
}

// The batch change reaches a plan of the classes it names with its course.
bool CPlanListPage::ChangedByBatch(const tagPLAN_BATCH_MODIFY& request, const CCourseInfo& plan) const
{
    // A plan is reached when its class is among the request's ids and its subject's name equals
    // the request's course name exactly.
    return StringArrayContainsNoCase(request.classIds, plan.GetClassId()) &&
           m_courses.GetObjectName(plan.GetSubjectId()) == request.courseName;
}

// Checks the shown class's rows against one batch change and returns the first refusal. Property 0
// renames the course, 2 sets the count, 3 the block length and 4 the block count. Property 1, the
// kind, is not checked.
std::string CPlanListPage::BatchModifyRefusal(const tagPLAN_BATCH_MODIFY& request) const
{
    const ReportList* list = GetList();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::string course = list->GetItemText(row, m_col.course);
        if (course != request.courseName)
            continue;
        const std::string teacher = list->GetItemText(row, m_col.teacher);
        const std::string kind = list->GetItemText(row, m_col.kind);
        CWeekCount count(list->GetItemText(row, m_col.weekCount));
        int nodes = ParseContinuityCount(list->GetItemText(row, m_col.nodes));
        int times = ParseContinuity(list->GetItemText(row, m_col.times));
        switch (request.property) {
        // A renamed course may not produce a duplicate of another row with the same teacher and
        // kind. No block check follows for a rename.
        case 0:
            // A plan of the new course, teacher and kind is there already.
            for (int other = 0; other < list->GetItemCount(); ++other)
                if (other != row && PlanRowKey(m_className, request.value, teacher, RepeatKind(kind)) ==
                                        PlanRowKey(m_className, list->GetItemText(other, m_col.course),
                                                   list->GetItemText(other, m_col.teacher),
                                                   RepeatKind(list->GetItemText(other, m_col.kind))))
                    return zem::Format("重复的%s：%s %s %s", m_what.c_str(), m_className.c_str(),
                                       request.value.c_str(), teacher.c_str());
            continue;
        case 2:
            // For example, with count 4 and block length 2, setting the count to 3 refuses a
            // 2-block count, because 2 × 2 exceeds 3.
            count = CWeekCount(request.value);
            if (const std::string refusal = PartnerCountRefusal(list->GetItemText(row, kId), count,
                                                                [&](const CCourseInfo& partner) {
                                                                    // Partners changed by the same batch are left out,
                                                                    // so a whole combined class can be changed together.
                                                                    return ChangedByBatch(request, partner);
                                                                });
                !refusal.empty())
                return zem::Format("%s %s %s：%s", m_className.c_str(), course.c_str(), teacher.c_str(), refusal.c_str());
            break;
        case 3: nodes = ToInt(request.value); break;
        case 4: times = ToInt(request.value); break;
        default: continue;
        }
        if (const std::string refusal = PlanBlocksRefusal(count, nodes, times); !refusal.empty())
            return zem::Format("%s %s %s：%s", m_className.c_str(), course.c_str(), teacher.c_str(), refusal.c_str());
    }
    return {};
}

// Handles a batch change in two passes over the chosen classes. Each class is shown through
// SelectCard, which commits the class shown before it.
zem::LRESULT CPlanListPage::OnBatchModify(tagPLAN_BATCH_MODIFY* request)
{
    if (!request)
        return 0;
    // Every row is asked first, by the rules the plan dialog keeps: one the change would give a
    // plan no plan may have refuses it whole, so that no class is changed and another not.
    for (int card = 0; card < m_cards->GetCount() && request->refusal.empty(); ++card) {
        CZemObject* cls = m_cards->GetItemObject(card);
        if (!cls || !StringArrayContainsNoCase(request->classIds, cls->GetId()))
            continue;
        SelectCard(card);
        request->refusal = BatchModifyRefusal(*request);
    }
    if (!request->refusal.empty()) {
        request->handled = true;
        return 0;
    }
    // The second pass rewrites the matching rows of each chosen class. The last chosen class is
    // left on show.
    for (int card = 0; card < m_cards->GetCount(); ++card) {
        CZemObject* cls = m_cards->GetItemObject(card);
        if (!cls || !StringArrayContainsNoCase(request->classIds, cls->GetId()))
            continue;
        SelectCard(card);
        bool changed = false;
        ReportList* list = GetList();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, m_col.course) != request->courseName)
                continue;
            switch (request->property) {
            case 0: list->SetItemText(row, m_col.course, request->value); break;
            case 1: list->SetItemText(row, m_col.kind, request->value); break;
            case 2: list->SetItemText(row, m_col.weekCount, request->value); break;
            case 3: list->SetItemText(row, m_col.nodes, FormatContinuityCount(ToInt(request->value))); break;
            case 4: list->SetItemText(row, m_col.times, FormatContinuity(ToInt(request->value))); break;
            default: continue;
            }
            changed = true;
        }
        if (changed) {
            // changedClasses counts classes, not rows.
            ++request->changedClasses;
            UpdateStatus();
        }
    }
    if (request->changedClasses > 0)
        SetModified(true);
    request->handled = true;
    return 0;
}

// Copies the selected rows as new plans into other classes chosen by the user.
void CPlanListPage::OnClone()
{
    ReportList* list = GetList();
    std::vector<int> rows = list->GetSelectedRows();
    const int n = static_cast<int>(rows.size());
    std::string prompt;
    // With none or all rows selected, every row is cloned.
    if (n == 0 || n == list->GetItemCount()) {
        rows.clear();
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(row);
        prompt = "将当前" + m_what + "列表克隆到";
    } else if (n == 1) {
        prompt = zem::Format("将 %s 克隆到", list->GetItemText(rows[0], m_col.course).c_str());
    } else {
        prompt = zem::Format("将 %s等%d门课程 克隆到", list->GetItemText(rows[0], m_col.course).c_str(), n);
    }
    CMultiSelectDlg chooser(this);
    chooser.m_caption = prompt;
    chooser.SetItems(&m_classes);
    // The shown class cannot be chosen as its own target.
    chooser.m_excluded = {m_classId};
    if (chooser.DoModal() != zem::IDOK)
        return;
    for (const std::string& classId : chooser.GetChosenIds()) {
        CZemObjectList* plans = PlansOf(classId);
        if (!plans)
            continue;
        const int before = plans->GetCount();
        for (std::size_t j = 0; j < rows.size(); ++j) {
            // Each copy is built without a base plan, gets a fresh id, moves to the target class,
            // and is indexed after the target's existing plans.
            CCourseInfo* plan = PlanFromRow(rows[j], nullptr);
            plan->SetId(NewGuidString());
            plan->SetClass(classId);
            plan->SetIndex(static_cast<int>(j) + before);
            plans->Add(plan);
        }
        // The target's card totals are refreshed from its stored list.
        for (int card = 0; card < m_cards->GetCount(); ++card)
            if (m_cards->GetItemObject(card)->GetId() == classId)
                UpdateClassCard(card, *plans);
        SetModified(true);
    }
    ShowMessage("克隆完成");
}

void CPlanListPage::ClearShownClass()
{
    const zem::MessageRequest ask{zem::Format("确定要清空 %s 的%s吗", m_className.c_str(), m_what.c_str()), "提示",
                                  zem::MessageIcon::Question, zem::MessageButtons::OkCancel, zem::IDCANCEL};
    if (zem::ShowMessage(ask) != zem::IDOK)
        return;
    // Clears the shown class by selecting every row and going through the same delete path as a
    // user delete.
    GetList()->SelectAllRows();
    DeleteSelected();
}

void CPlanListPage::ClearAllClasses()
{
    const zem::MessageRequest ask{
        zem::Format("确定要清空所有班级的%s吗？\n删除%s会同步删除相关的课表内容，请谨慎操作！", m_what.c_str(),
                    m_what.c_str()),
        "提示", zem::MessageIcon::Warning, zem::MessageButtons::OkCancel, zem::IDCANCEL};
    if (zem::ShowMessage(ask) != zem::IDOK)
        return;
    // Counts every row removed, across all classes.
    int total = 0;
    for (int card = 0; card < m_cards->GetCount(); ++card) {
        // Each class is shown in turn and all its rows are deleted.
        SelectCard(card);
        total += GetList()->GetItemCount();
        GetList()->SelectAllRows();
        DeleteSelected();
    }
    // The last class's rows were only emptied on the page. CommitRows writes them back, since no
    // later card switch does it.
    CommitRows();
    // Backs up the task first only when more than 30 plans were cleared and a task exists.
    if (total > 30 && Task())
        Task()->AutoBackup(true, "清空" + m_what + "前", true);
}
