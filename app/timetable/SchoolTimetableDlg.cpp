/*
 * Shows the whole-school timetable of classes, teachers or rooms in a grid, in one of three
 * layouts, and lets the user swap a class's lessons by hand, then save, print or export.
 * OnInitDialog builds the kind and layout lists and the buttons, then Reload fills the grid from
 * CSchoolTimetableModel, which ties each grid line to an object and each period index to a day,
 * segment and section node. Picking a cell marks the periods it may move to (OnPicked), and a drop
 * changes the task's working tables through OnSwapped. While the grid's swap is running, commands
 * that would change what the lines and periods stand for are queued in m_deferred and replayed by
 * RunDeferred. Saving logs the objects whose tables differ; closing without saving restores the
 * tables.
 */
#include "app/timetable/SchoolTimetableDlg.h"

#include "app/controls/DialogLook.h"
#include "app/controls/DialogPlacement.h"
#include "app/controls/GdiResources.h"
#include "app/controls/HoverButton.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/controls/TipWnd.h"
#include "app/output/PageLayout.h"
#include "app/output/PrintSheet.h"
#include "app/output/TimetableExport.h"
#include "app/output/workbook/MasterTimetableWorkbook.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/shared/AppServices.h"
#include "app/shared/Strings.h"
#include "base/CellLayouts.h"
#include "base/CellTextMemo.h"
#include "app/shared/TextBuilders.h"
#include "app/shared/Vocabulary.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/SchoolTablePrint.h"
#include "app/timetable/TableFontDlg.h"
#include "app/timetable/TimetableWindowSave.h"
#include "app/timetable/WeekTimetableDlg.h"
#include "base/BasicData.h"
#include "base/ScheduleTask.h"
#include "base/Segment.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "table/UICore.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>

using zem::Rect;
using zem::gui::MenuItem;

namespace {

// Indexed by m_kind, which the kind list's selected index also follows, so m_kind must stay within
// 0..2.
constexpr const char* kKindNames[] = {"班级总课表", "教师总课表", "教室总课表"};
// In the order of the layout list's entries; GetStyle maps the selected index through
// SchoolStyleOf.
constexpr const char* kStyleNames[] = {"横排", "竖排", "交叉"};
// The save button's background while there are unsaved swaps; SetModified switches between this
// and white.
constexpr zem::COLORREF kModifiedColor = zem::RGB(255, 255, 200);
// The band's controls: the buttons span kButtonTop to kButtonTop + kButtonHeight, and the two
// lists are inset one pixel at top and bottom.
constexpr int kButtonTop = 10;
constexpr int kButtonHeight = 26;

// May be null; Reload then shows an empty grid, and Print, Export, Save and ChooseSubjects return
// at once.
CScheduleTask* Task() { return AppServices().GetTask(); }

}  // namespace

CSchoolTimetableDlg::CSchoolTimetableDlg(QWidget* parent)
    : Dialog(parent, "查看全校总课表", {480, 300}),
      m_windowTitle(LoadResString(2) + " - " + AppServices().GetSchoolName() + "总课表")
{
}

CSchoolTimetableDlg::~CSchoolTimetableDlg() = default;

// The app's shared whole-school layout, so every change made to it here (Type, Style, ShowSS, text
// mode, subject filter) is seen by later windows and by the print sheet.
CTablePageLayout& CSchoolTimetableDlg::Layout() const { return SchoolPageLayout(); }

// Once the layout list exists its selection rules; before OnInitDialog creates it, the style saved
// in the layout is used.
int CSchoolTimetableDlg::GetStyle() const
{
    const auto* combo = Item<QComboBox>(IDC_STYLE);
    return combo ? SchoolStyleOf(combo->currentIndex()) : SchoolStyleOf(Layout().Style);
}

// Kept per kind in the layout; Reload treats modes 0 to 2 as two-part cells that need taller rows
// or wider columns.
int CSchoolTimetableDlg::TextMode() const { return Layout().GetCourseInfoFormat(m_kind); }

// ---- Building the window ----

bool CSchoolTimetableDlg::OnInitDialog()
{
    // m_kind is taken from the layout before the kind list is built, because that list opens on
    // it.
    SetCaption(m_windowTitle);
    CTablePageLayout& layout = Layout();
    m_kind = SchoolKindOf(layout.Type);
    const int style = SchoolStyleOf(layout.Style);

    // Edits an earlier window left unsaved are gone before anything shows them.
    CTaskHelper(Task(), AppHelperContext()).RestoreTempTables();

    // The grid is set up with days, sections and fonts before any line is added by Reload.
    m_grid.Init(this, this);
    // The titles take the content font, at most 9 points and bold.
    ApplyTableFonts(AppServices().GetTableFontRecord(2), &m_grid, 9, true);
    if (CScheduleTask* task = Task()) {
        const CSchoolStructure& week = task->GetSchoolStructure();
        std::vector<std::string> days;
        CollectUsedDayNames(days, week, true);
        m_grid.SetDays(days);
        // The most sections any day has in each segment, which sets how many period headings the
        // grid draws per day.
        m_grid.SetSections(week.GetSectionNodeMaxCount(zem::kForenoon), week.GetSectionNodeMaxCount(zem::kAfternoon),
                           week.GetSectionNodeMaxCount(zem::kNight), week.GetSectionNodeMaxCount(zem::kMorningReading),
                           week.GetSectionNodeMaxCount(zem::kEveningStudy));
    }
    m_grid.SetPlaySoundInMoving(AppServices().GetPlaySoundInMoving());

    // Builds a list in the dialog font with the given names and selection and registers it under
    // its id.
    auto addCombo = [this](int id, const char* const* names, int count, int selected) {
        auto* combo = new QComboBox(this);
        combo->setFont(DialogFont().GetQFont());
        for (int i = 0; i < count; ++i)
            combo->addItem(zem::gui::ToQ(names[i]));
        combo->setCurrentIndex(selected);
        AddControl(id, combo);
        return combo;
    };
    QComboBox* kinds = addCombo(IDC_KIND, kKindNames, 3, m_kind);
    SetWidgetRect(kinds, Rect(10, kButtonTop + 1, 130, kButtonTop + kButtonHeight - 1));
    // activated fires only on a choice by the user, not on setCurrentIndex, so the reverts made
    // during a swap do not call back in.
    QObject::connect(kinds, &QComboBox::activated, this, [this](int index) { OnKindChanged(index); });
    QComboBox* styles = addCombo(IDC_STYLE, kStyleNames, 3, style);
    SetWidgetRect(styles, Rect(136, kButtonTop + 1, 216, kButtonTop + kButtonHeight - 1));
    QObject::connect(styles, &QComboBox::activated, this, [this](int index) { OnStyleChanged(index); });

    struct ButtonSpec {
        int id;
        const char* text;
    };
    static constexpr ButtonSpec kButtons[] = {{IDC_OPTIONS, "课表选项(&T)"},
                                              {IDC_EXPORT, "导  出(&E)"},
                                              {IDC_PRINT, "打　印(&P)"},
                                              {IDC_SAVE, "保　存(&S)"}};
    for (const ButtonSpec& entry : kButtons) {
        auto* button = new CHoverButton(entry.text, this);
        button->setAutoDefault(false);
        AddControl(entry.id, button);
    }
    // Only the options button is placed here; save, print and export follow the window's width in
    // Place.
    SetWidgetRect(GetDlgItem(IDC_OPTIONS), Rect(222, kButtonTop, 322, kButtonTop + kButtonHeight));
    SetModified(false);

    FillWorkArea();
    // Set before Place, which does nothing until then, so resize events that arrive during
    // construction are ignored.
    m_initialised = true;
    Place();
    UpdateTitle();
    Reload();
    return true;
}

void CSchoolTimetableDlg::Place()
{
    // Resize events can arrive before OnInitDialog has created the controls.
    if (!m_initialised)
        return;
    const int w = width();
    const Rect options = WidgetRect(GetDlgItem(IDC_OPTIONS));
    // Save, print and export right-aligned in the band, 10 pixels apart.
    int right = w - 10;
    // For a window 800 pixels wide: save spans 690 to 790, print 580 to 680, export 470 to 570.
    for (const int id : {IDC_SAVE, IDC_PRINT, IDC_EXPORT}) {
        SetWidgetRect(GetDlgItem(id), Rect(right - 100, options.top, right, options.bottom));
        right -= 110;
    }
    // The grid fills the window below the band with a 3-pixel margin.
    SetWidgetRect(&m_grid, Rect(3, kBandHeight, w - 3, height() - 3));
    m_grid.Refresh();
    update();
}

void CSchoolTimetableDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Place();
}

void CSchoolTimetableDlg::paintEvent(QPaintEvent*)
{
    // Drawn offscreen: a white client, a grey band, and the title centred in the gap between the
    // options and export buttons.
    PaintOffscreen(this, [this](zem::gui::DC& dc, const Rect& client) {
        dc.FillSolidRect(client, zem::RGB(255, 255, 255));
        const Rect band(client.left, client.top, client.right, kBandHeight);
        dc.FillSolidRect(band, zem::RGB(240, 240, 240));
        // The title between the options button and the export button.
        const Rect options = WidgetRect(GetDlgItem(IDC_OPTIONS));
        const Rect exportButton = WidgetRect(GetDlgItem(IDC_EXPORT));
        const Rect title(options.right + 10, band.top, exportButton.left - 10, band.bottom);
        const std::string face = CUICore::instance()->GetDefaultFontName();
        dc.SelectFont(zem::gui::Font(zem::LogFont{zem::gui::PointSizeToHeight(180), 700, false, false, face}));
        dc.SetTextCharacterExtra(3);
        const unsigned centred = zem::gui::DT_CENTER | zem::gui::DT_VCENTER | zem::gui::DT_SINGLELINE;
        // The grey copy one pixel down and right is drawn first, so the black title drawn over it
        // looks shadowed.
        Rect shadow = title;
        shadow.OffsetRect(1, 1);
        dc.SetTextColor(zem::RGB(196, 196, 196));
        dc.DrawText(m_title, shadow, centred);
        dc.SetTextColor(zem::RGB(0, 0, 0));
        dc.DrawText(m_title, title, centred);
        // Character spacing goes back to 0 so later drawing on the same DC is not spread.
        dc.SetTextCharacterExtra(0);
    });
}

void CSchoolTimetableDlg::UpdateTitle()
{
    // The kind's name, with "-" and the subject description appended when DescribeSubjects returns
    // any text.
    m_title = kKindNames[m_kind];
    const std::string filter = DescribeSubjects(true);
    if (!filter.empty())
        m_title += "-" + filter;
    // Only the band is repainted, since the title is drawn nowhere else.
    update(0, 0, width(), kBandHeight);
}

// ---- Filling the grid ----

void CSchoolTimetableDlg::Reload()
{
    CScheduleTask* task = Task();
    const CTablePageLayout& layout = Layout();
    // The grid is emptied first, so a kind, layout or option change leaves no line or cell from
    // before.
    m_grid.Clear();
    m_grid.SetShowSS(layout.ShowSS);
    // Grouping by teacher group applies only to the teacher kind, whatever the setting says.
    const bool grouped = AppServices().GetShowTeacherByGroup() && m_kind == TABLE_TEACHER;
    const int style = GetStyle();
    const bool twoParts = TextMode() <= 2;
    m_grid.SetStyle(static_cast<CSchoolTable::STYLE>(style));
    // Horizontal: rows 52 high for two-part or grouped cells, else 28; vertical: columns 160 or 90
    // wide; the cross layout keeps the grid's own sizes.
    if (style == CSchoolTable::STYLE_HORZ)
        m_grid.SetCellHeight(twoParts || grouped ? 52 : 28);
    else if (style == CSchoolTable::STYLE_VERT)
        m_grid.SetCellWidth(twoParts ? 160 : 90);
    // Without a task the grid still takes the chosen style, but shows no lines.
    if (!task) {
        m_grid.Refresh();
        return;
    }
    m_model.SetWeek(task->GetSchoolStructure(), layout.ShowSS);
    m_model.SetLines(m_kind, grouped);
    // Horizontal puts each object on a row with periods across; the other two layouts put objects
    // in columns with periods down.
    const bool rows = style == CSchoolTable::STYLE_HORZ;
    const bool roomNumber = AppServices().GetShowRoomNumber();
    const int periods = m_model.GetPeriodCount();
    const auto& lines = m_model.GetLines();
    // One memo serves every cell of this reload.
    CellTextMemo memo;
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        if (rows)
            m_grid.AddRow(lines[static_cast<std::size_t>(line)].label);
        else
            m_grid.AddCol(lines[static_cast<std::size_t>(line)].label);
        for (int period = 0; period < periods; ++period) {
            std::string tip;
            const std::string text = m_model.CellText(*task, layout, roomNumber, line, period, &tip, &memo);
            // Empty periods get no node, which is why OnPicked must create one before it can
            // attach a tip.
            if (text.empty())
                continue;
            const int row = rows ? line : period;
            const int col = rows ? period : line;
            m_grid.SetNodeText(row, col, text);
            if (!tip.empty())
                m_grid.SetNodeTip(row, col, tip);
        }
    }
    m_grid.Refresh();
}

// ---- Picking and swapping ----

void CSchoolTimetableDlg::OnPicked(const tagNMT_NODE2& cell)
{
    // Hand swaps are offered only for classes, and only in the horizontal and vertical layouts.
    const int style = GetStyle();
    if (m_kind != TABLE_CLASS || style == CSchoolTable::STYLE_CROSS)
        return;
    const bool rows = style == CSchoolTable::STYLE_HORZ;
    const int line = rows ? cell.row : cell.column;
    tagTABLE_NODE picked;
    // The line gives the class's table; the period index is turned back into its day, segment and
    // section node.
    CCourseTable* table = m_model.TableOf(line);
    if (!table || !m_model.NodeOfPeriod(rows ? cell.column : cell.row, &picked))
        return;
    CScheduleTask* task = Task();
    CTaskHelper helper(task, AppHelperContext());
    const CSchoolStructure& week = task->GetSchoolStructure();
    // Morning reading and evening self-study change places only within their own section.
    std::vector<int> segments = {zem::kForenoon, zem::kAfternoon, zem::kNight};
    if (zem::IsSelfStudySegment(picked.segment))
        segments = {picked.segment};
    std::vector<int> friends;
    // Every day in week order, every section of each allowed segment; nodes the model has no
    // period for (negative index) and the picked node itself are skipped.
    for (int order = 0; order < week.GetWeekDayCount(); ++order) {
        const int day = week.GetWeekNumberByOrder(order);
        for (const int segment : segments) {
            for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section) {
                const tagTABLE_NODE candidate{day, segment, section};
                const int period = m_model.PeriodIndex(candidate);
                if (period < 0 || (candidate.day == picked.day && candidate.segment == picked.segment &&
                                   candidate.section == picked.section))
                    continue;
                // In the order the drop asks it, so that a tip reads as the refusal it stands for.
                if (helper.CanSwap(table, candidate, picked, false)) {
                    // Periods the pick may move to; every other candidate cell gets the helper's
                    // refusal text as its tip.
                    friends.push_back(period);
                } else {
                    const int row = rows ? line : period;
                    const int col = rows ? period : line;
                    // SetNodeTip fails when the cell has no node, as for periods Reload left
                    // empty.
                    if (!m_grid.SetNodeTip(row, col, helper.GetText())) {
                        // An empty period has no cell yet: it gets one to carry the reason.
                        m_grid.SetNodeText(row, col, "");
                        m_grid.SetNodeTip(row, col, helper.GetText());
                    }
                }
            }
        }
    }
    // The grid highlights these periods as the places the picked lesson may go.
    m_grid.SetFriendCells(static_cast<int>(friends.size()), friends.data());
}

void CSchoolTimetableDlg::OnSwapped(const tagNMT_MOVE2& move)
{
    // The line comes from the target cell; the picked and target periods are read in the layout's
    // row or column.
    const bool rows = GetStyle() == CSchoolTable::STYLE_HORZ;
    const int line = rows ? move.target.row : move.target.column;
    tagTABLE_NODE from, to;
    CCourseTable* table = m_model.TableOf(line);
    const bool found = table && m_model.NodeOfPeriod(rows ? move.picked.column : move.picked.row, &from) &&
                       m_model.NodeOfPeriod(rows ? move.target.column : move.target.row, &to);
    std::vector<std::string> touched;
    bool partners = false;
    CTaskHelper helper(Task(), AppHelperContext());
    // The target node is passed before the picked one; touched and partners report what else the
    // swap changed.
    const bool moved = found && helper.SwapByHand(table, to, from, &touched, &partners);
    if (moved)
        SetModified(true);
    else if (found && !helper.GetText().empty())
        zem::ShowMessage(helper.GetText(), "提示", zem::MessageIcon::Information);
    // Other classes' lines changed with the combined lessons, or the grid traded the pictures of a
    // swap refused: the grid shows them anew, once it has finished with its swap.
    if (!moved || partners || touched.size() > 1)
        m_deferred.insert(m_deferred.begin(), [this] { Reload(); });
    // A zero-delay timer runs the queue after this message has been handled and the grid has
    // finished its swap, even when the queue is empty.
    QTimer::singleShot(0, this, [this] { RunDeferred(); });
}

// Returns true when the action was queued; callers then return and the action runs from the timer
// OnSwapped starts.
bool CSchoolTimetableDlg::DeferWhileSwapping(std::function<void()> action)
{
    if (!m_grid.IsSwapRunning())
        return false;
    m_deferred.push_back(std::move(action));
    return true;
}

void CSchoolTimetableDlg::RunDeferred()
{
    std::vector<std::function<void()>> actions;
    // The queue is moved out first, so actions queued again while these run go into a fresh list
    // instead of this loop.
    actions.swap(m_deferred);
    for (const auto& action : actions) {
        // A queued close may have ended the dialog; whatever follows it is dropped.
        if (IsEnded())
            return;
        action();
    }
}

// ---- Kind, layout and options ----

void CSchoolTimetableDlg::OnKindChanged(int index)
{
    auto* combo = Item<QComboBox>(IDC_KIND);
    if (m_grid.IsSwapRunning()) {
        // During a swap the list shows the old kind again, and the deferred action reselects the
        // chosen one and reruns this handler, which by then finds no swap running.
        combo->setCurrentIndex(m_kind);
        DeferWhileSwapping([this, index] {
            Item<QComboBox>(IDC_KIND)->setCurrentIndex(index);
            OnKindChanged(index);
        });
        return;
    }
    m_kind = SchoolKindOf(index);
    // Stored in the shared layout at once, so print and later windows use the new kind.
    Layout().Type = m_kind;
    UpdateTitle();
    Reload();
}

void CSchoolTimetableDlg::OnStyleChanged(int index)
{
    auto* combo = Item<QComboBox>(IDC_STYLE);
    if (m_grid.IsSwapRunning()) {
        // Reverted to the stored style, since GetStyle reads the list and must keep matching the
        // cells during the swap.
        combo->setCurrentIndex(SchoolStyleOf(Layout().Style));
        DeferWhileSwapping([this, index] {
            Item<QComboBox>(IDC_STYLE)->setCurrentIndex(index);
            OnStyleChanged(index);
        });
        return;
    }
    // Saved in the shared layout only, without saving the layout to disk; StoreSettings does that
    // on close.
    Layout().Style = SchoolStyleOf(index);
    Reload();
}

std::vector<MenuItem> CSchoolTimetableDlg::BuildOptionsMenu() const
{
    const CTablePageLayout& layout = Layout();
    std::vector<MenuItem> menu;
    menu.push_back({ID_SUBJECTS, "显示课程范围：" + DescribeSubjects(true)});
    menu.push_back({});
    // The grouping option is offered only for teachers, the one kind Reload groups.
    if (m_kind == TABLE_TEACHER)
        menu.push_back({ID_GROUP_TEACHERS, "按教师组分组显示", true, AppServices().GetShowTeacherByGroup()});
    menu.push_back({ID_SHOW_SS, "显示早读和晚自习", true, layout.ShowSS});
    menu.push_back({ID_SHORT_NAMES, "显示简称", true, !layout.ShowFullName});
    menu.push_back({});
    // One entry per cell layout of the current kind, checked on the one TextMode returns.
    for (int mode = 0; mode < zem::kCellLayoutCount; ++mode)
        menu.push_back({ID_TEXT_MODE0 + mode, zem::kCellLayouts[m_kind][mode].menuName, true, mode == TextMode(), true});
    menu.push_back({});
    menu.push_back({ID_SOUND, "调课时播放声音", true, AppServices().GetPlaySoundInMoving()});
    menu.push_back({ID_FONT, "字体"});
    return menu;
}

// Cases that return handle their own refresh or need none; those that break fall through to
// Reload.
void CSchoolTimetableDlg::OnMenuCommand(int id)
{
    CTablePageLayout& layout = Layout();
    switch (id) {
    case ID_SUBJECTS:
        // ChooseSubjects updates the title and reloads itself, and only when the choice is
        // confirmed.
        ChooseSubjects();
        return;
    case ID_GROUP_TEACHERS:
        AppServices().SetShowTeacherByGroup(!AppServices().GetShowTeacherByGroup());
        break;
    case ID_SHOW_SS:
        layout.ShowSS = !layout.ShowSS;
        AppServices().SaveSchoolPageLayout();
        break;
    case ID_SHORT_NAMES:
        layout.ShowFullName = !layout.ShowFullName;
        AppServices().SaveSchoolPageLayout();
        break;
    case ID_SOUND:
        AppServices().SetPlaySoundInMoving(!AppServices().GetPlaySoundInMoving());
        m_grid.SetPlaySoundInMoving(AppServices().GetPlaySoundInMoving());
        return;
    case ID_FONT:
        {
            // Record 2: the whole-school window's fonts; each change reaches the grid at once.
            CTableFontDlg fonts(this);
            fonts.SetTarget(this, 2);
            fonts.DoModal();
            // The font dialog's changes reach the grid as WM_TABLE_FONT_CHANGED while it is open;
            // the sync runs after it closes.
            AppServices().SyncSchoolTableFont();
        }
        return;
    default:
        // Ids outside the text-mode range are ignored without a reload.
        if (id < ID_TEXT_MODE0 || id >= ID_TEXT_MODE0 + zem::kCellLayoutCount)
            return;
        // The menu id minus ID_TEXT_MODE0 is the mode index, so ID_TEXT_MODE0 + 2 selects mode 2.
        layout.SetCourseInfoFormat(id - ID_TEXT_MODE0, m_kind);
        AppServices().SaveSchoolPageLayout();
        break;
    }
    Reload();
}

void CSchoolTimetableDlg::ChooseSubjects()
{
    CScheduleTask* task = Task();
    if (!task)
        return;
    CTablePageLayout& layout = Layout();
    CMultiSelectDlg chooser(this);
    chooser.m_caption = "选择在总课表中显示的课程";
    chooser.SetItems(&task->GetSubjectInfoList());
    chooser.m_preChecked = layout.subjectFilter;
    // An empty filter opens the chooser with every item checked.
    chooser.m_checkAll = layout.subjectFilter.empty();
    if (chooser.DoModal() != zem::IDOK)
        return;
    // Stored only when confirmed; a cancelled chooser leaves the filter, title and grid as they
    // were.
    layout.subjectFilter = chooser.GetChosenIds();
    UpdateTitle();
    Reload();
}

// ---- Print and export ----

void CSchoolTimetableDlg::Print()
{
    CScheduleTask* task = Task();
    if (!task)
        return;
    // The sheet takes the current kind and the layout shown in the list.
    CSchoolTablePrintSheet sheet(this, task, m_kind, GetStyle());
    sheet.ShowPreview(PREVIEW_PRINT, false);
}

void CSchoolTimetableDlg::Export()
{
    CScheduleTask* task = Task();
    if (!task)
        return;
    // A copy, so the style written into it for the export leaves the shared layout untouched.
    CTablePageLayout layout = Layout();
    layout.Style = GetStyle();
    zem::gui::FileDialogRequest request;
    request.kind = zem::gui::FileDialogRequest::Kind::SaveFile;
    request.title = "导出为";
    request.filter = zem::workbook::kSaveWorkbookFilter;
    request.folder = AppServices().GetExportFolder();
    // The suggested file name is the master timetable title for this kind and layout.
    request.fileName = MasterTimetableTitle(m_kind, layout.Style) + ".xlsx";
    request.defaultSuffix = "xlsx";
    const std::string chosen = zem::gui::ChooseFile(this, request);
    if (chosen.empty())
        return;
    // The workbook holds the timetables as saved.
    if (m_modified &&
        zem::ShowMessage({"总课表已手工调整，导出的是保存后的课表。要先保存吗？", "提示", zem::MessageIcon::Question,
                          zem::MessageButtons::YesNo, zem::IDYES}) == zem::IDYES &&
        !Save())
        return;
    if (!ExportMasterTimetable(task, layout, m_kind, chosen))
        return;
    // The folder is remembered with a trailing slash for the next export.
    AppServices().StoreExportFolder(std::filesystem::path(chosen).parent_path().string() + "/");
    if (zem::ShowMessage({"导出成功! 现在要打开EXCEL文档吗？", "提示", zem::MessageIcon::Question,
                          zem::MessageButtons::YesNo, 0}) == zem::IDYES)
        zem::gui::OpenWithDesktop(CSpreadsheetExporter::WorkbookFileName(chosen));
}

// ---- Commands and messages ----

void CSchoolTimetableDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_OPTIONS: {
        // The options change what the grid's lines and periods stand for: the sliding swap's
        // cells are read first.
        if (DeferWhileSwapping([this] { OnCommand(IDC_OPTIONS); }))
            return;
        const Rect button = WidgetRect(GetDlgItem(IDC_OPTIONS));
        const QPoint at = mapToGlobal(QPoint(button.left, button.bottom));
        if (const int command = zem::gui::TrackPopupMenu(this, BuildOptionsMenu(), {at.x(), at.y()}))
            OnMenuCommand(command);
        return;
    }
    case IDC_SAVE:
        // Saving waits for a running swap, and does nothing when there is nothing unsaved.
        if (!DeferWhileSwapping([this] { OnCommand(IDC_SAVE); }) && m_modified)
            Save();
        return;
    case IDC_PRINT:
        // Print and export are ignored while a swap runs, not queued.
        if (!m_grid.IsSwapRunning())
            Print();
        return;
    case IDC_EXPORT:
        if (!m_grid.IsSwapRunning())
            Export();
        return;
    default:
        Dialog::OnCommand(id);
    }
}

bool CSchoolTimetableDlg::PreTranslateKey(QKeyEvent* event)
{
    // Navigation keys scroll the grid wherever the focus is, except inside the lists.
    if (qobject_cast<QComboBox*>(QApplication::focusWidget()))
        return false;
    // Qt keys mapped to the virtual key codes the grid's scroll handler takes.
    static constexpr std::pair<int, unsigned> kKeys[] = {{Qt::Key_Left, VK_LEFT},     {Qt::Key_Right, VK_RIGHT},
                                                         {Qt::Key_Up, VK_UP},         {Qt::Key_Down, VK_DOWN},
                                                         {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}};
    for (const auto& [key, code] : kKeys) {
        if (event->key() == key) {
            m_grid.OnScrollKeyDown(code);
            // Returning true consumes the key, so the focused control never receives it.
            return true;
        }
    }
    return false;
}

zem::LRESULT CSchoolTimetableDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    switch (message) {
    case WM_TABLE_NODE_PICKED:
        OnPicked(*zem::FromLParam<tagNMT_NODE2>(lParam));
        return 0;
    case WM_TABLE_NODES_SWAPPED:
        OnSwapped(*zem::FromLParam<tagNMT_MOVE2>(lParam));
        return 0;
    case WM_TABLE_MOVE_REFUSED:
        // The refusal text arrives as a pointer in wParam; an empty or missing text shows nothing.
        if (const auto* text = zem::FromWParam<std::string>(wParam); text && !text->empty())
            zem::ShowMessage(*text, "提示", zem::MessageIcon::Information);
        return 0;
    case WM_TABLE_FONT_CHANGED:
        // Sent while the font dialog is open, so each change is applied with the same 9-point bold
        // cap as at start.
        ApplyTableFonts(zem::FromLParam<CTableFontPair>(lParam), &m_grid, 9, true);
        return 0;
    default:
        return 0;
    }
}

// ---- Saving and closing ----

void CSchoolTimetableDlg::SetModified(bool modified)
{
    m_modified = modified;
    if (auto* save = Item<CHoverButton>(IDC_SAVE))
        save->SetBkColor(modified ? kModifiedColor : zem::RGB(255, 255, 255));
}

bool CSchoolTimetableDlg::Save()
{
    CScheduleTask* task = Task();
    if (!task)
        return false;
    // What differs from the saved timetables is what this save changes.
    std::vector<std::string> changed;
    const CSchoolStructure& week = task->GetSchoolStructure();
    // All three kinds are compared, since a class swap also changes the teachers' and rooms'
    // tables.
    for (CZemObjectList* list : {&task->GetClassInfoList(), &task->GetTeacherInfoList(), &task->GetRoomInfoList()}) {
        for (const auto& [id, object] : *list) {
            auto* owner = static_cast<CZemTableObject*>(object);
            auto* room = dynamic_cast<CRoomInfo*>(owner);
            // Rooms are compared on their combined tables, other objects on their own; an object
            // goes into the list when its two versions differ.
            const bool differs = room ? TablesDiffer(week, &room->GetCombineTable(true), &room->GetCombineTable(false)) != 0
                                      : TablesDiffer(week, &owner->GetTable(true), &owner->GetTable(false)) != 0;
            if (differs)
                changed.push_back(id);
        }
    }
    // On failure the window stays modified, so the changes can still be saved or restored on
    // close.
    if (!SaveTimetablesAndLog(task, kSaveFailedText, kHistoryTitle, changed))
        return false;
    SetModified(false);
    ShowSavedTip(this, 1);
    return true;
}

void CSchoolTimetableDlg::OnCancel()
{
    // Cancel only returns the grid's cells to normal; the dialog stays open and closing goes
    // through OnClose.
    m_grid.SetAllCellNormal();
}

void CSchoolTimetableDlg::OnClose()
{
    // A close during a swap is queued and retried once the swap has finished.
    if (DeferWhileSwapping([this] { OnClose(); }))
        return;
    // When CloseWindow declines, as after a failed save, the dialog stays open.
    if (CloseWindow())
        EndDialog(zem::IDCANCEL);
}

bool CSchoolTimetableDlg::CloseWindow()
{
    if (m_modified) {
        zem::MessageRequest question;
        question.text = kCloseQuestion;
        question.icon = zem::MessageIcon::Question;
        question.buttons = zem::MessageButtons::YesNo;
        if (zem::ShowMessage(question) == zem::IDYES) {
            // A failed save keeps the window open with its changes.
            if (!Save())
                return false;
        } else {
            // The tables go back to what the files hold, as the other timetable windows leave them.
            CTaskHelper(Task(), AppHelperContext()).RestoreTempTables();
        }
    }
    // Reached after saving, after restoring, or with nothing changed, so kind and layout are
    // stored in all three cases.
    StoreSettings();
    if (CTipWnd* tip = AppServices().GetTipWnd())
        tip->hide();
    return true;
}

void CSchoolTimetableDlg::StoreSettings()
{
    CTablePageLayout& layout = Layout();
    layout.Type = m_kind;
    // The style is read from the list, since the layout's Style may lag while a change was
    // deferred.
    layout.Style = GetStyle();
    AppServices().SaveSchoolPageLayout();
}
