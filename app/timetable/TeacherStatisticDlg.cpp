/*
 * Lists every teacher's workload for the kinds ticked in the header band, counted on a worker
 * thread, and shows the selected teacher's details beside the list. StartStatistics stops any
 * running worker, clears the list and starts Work. Work builds a CTeacherStatistic and sends the
 * window its columns, then batches of records, then a done message. WindowProc passes these to
 * OnColumns, OnRows and OnDone, and ignores them once a stop has been requested. The window takes
 * ownership of each record in m_records, and a row's item data is that record's index there, which
 * ShowDetails, ListedRecords and both exports rely on. A bar between the list and the details sets
 * the detail width, which is kept across resizes and saved with the two optional kinds on close.
 */
#include "app/timetable/TeacherStatisticDlg.h"

#include "app/controls/Bitmaps.h"
#include "app/controls/DialogLook.h"
#include "app/controls/DialogPlacement.h"
#include "app/controls/HoverButton.h"
#include "app/controls/SortListCtrl.h"
#include "app/output/workbook/WorkbookRequest.h"
#include "app/timetable/LessonCalendarSpanDlg.h"
#include "app/shared/AppServices.h"
#include "app/shared/Vocabulary.h"
#include "base/ConfigHost.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"
#include "platform/gui/DC.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <chrono>
#include <functional>

using zem::Rect;
using zem::gui::ReportList;

namespace {

// Width of the splitter bar in pixels.
constexpr int kBarWidth = 5;
// Rows counted within this time go to the list together.
constexpr auto kRowBatchInterval = std::chrono::milliseconds(40);
// Detail width used when no width has been saved.
constexpr int kDefaultDetailWidth = 150;
constexpr zem::COLORREF kHeaderColor = zem::RGB(59, 72, 91);
constexpr zem::COLORREF kDayColumnColor = zem::RGB(192, 0, 192);
constexpr zem::COLORREF kPeriodColumnColor = zem::RGB(192, 192, 0);
constexpr zem::COLORREF kWhite = zem::RGB(255, 255, 255);
constexpr const char* kIncludeLabel = "统计时包括：";
constexpr const char* kDoneStatus = "单击列头可以排序，单击表格中的行可在右方显示详细信息。其中，计划周课时统计自教学计划，"
                                    "实际周课时统计自教师课表";

constexpr const char* kStatisticSection = "TeacherStatistic";
constexpr const char* kMorningReadingKey = "HasMorningReading";
constexpr const char* kSelfStudyKey = "HasNightSelfStudy";
constexpr const char* kCommonSection = "Common";
constexpr const char* kDetailWidthKey = "StatisticDetailWidth";

int ReadSetting(const char* section, const char* key, int fallback)
{
    const CConfigHost* config = AppServices().GetProgramConfig();
    // Without a program configuration the fallback is returned.
    return config ? config->GetConfigInt(section, key, fallback) : fallback;
}

void WriteSetting(const char* section, const char* key, int value)
{
    // Without a program configuration nothing is written.
    if (const CConfigHost* config = AppServices().GetProgramConfig())
        config->SetConfigInt(section, key, value);
}

// The day columns' texts in one colour, the period columns' in another.
class ColumnColorDelegate : public QStyledItemDelegate {
public:
    // colorOf is called for each cell as it is styled, so it sees the column ranges OnColumns last
    // set.
    ColumnColorDelegate(QObject* parent, std::function<zem::COLORREF(int column)> colorOf)
        : QStyledItemDelegate(parent), m_colorOf(std::move(colorOf))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const zem::COLORREF color = m_colorOf(index.column());
        // Only the text colour changes; the rest of the style stays the delegate's default.
        option->palette.setColor(QPalette::Text, zem::gui::ToQColor(color));
    }

private:
    std::function<zem::COLORREF(int)> m_colorOf;
};

// Tree items 24 pixels high.
class TallItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The default width is kept; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 24};
    }
};

QCheckBox* HeaderCheckBox(QWidget* parent, const char* text, bool checked)
{
    // The text is white because the box sits on the dark header band.
    auto* box = new QCheckBox(zem::gui::ToQ(text), parent);
    box->setChecked(checked);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(palette);
    // Sized to its text here, because Layout places the boxes by their widths.
    box->adjustSize();
    return box;
}

}  // namespace

CTeacherStatisticDlg::CTeacherStatisticDlg(QWidget* parent) : Dialog(parent, "教师任课情况统计分析", {620, 360}) {}

CTeacherStatisticDlg::~CTeacherStatisticDlg()
{
    // The worker sends to this window: it ends before any part of the window goes.
    StopWorker();
}

bool CTeacherStatisticDlg::OnInitDialog()
{
    // Regular lessons are counted on every opening; the other two kinds as last time.
    m_regular = HeaderCheckBox(this, "常规", true);
    // Stored as an int: any nonzero value ticks the box.
    m_morningReading = HeaderCheckBox(this, "早读", ReadSetting(kStatisticSection, kMorningReadingKey, 0) != 0);
    m_selfStudy = HeaderCheckBox(this, "晚自习", ReadSetting(kStatisticSection, kSelfStudyKey, 0) != 0);
    AddControl(IDC_REGULAR, m_regular);
    AddControl(IDC_MORNING_READING, m_morningReading);
    AddControl(IDC_SELF_STUDY, m_selfStudy);

    m_list = new CSortListCtrl(this);
    m_list->setShowGrid(true);
    m_list->SetSingleSelection(true);
    m_list->SetRowHeight(20);
    m_list->setFrameShape(QFrame::NoFrame);
    // Columns from m_firstDayColumn to m_lastDayColumn and from m_firstPeriodColumn to
    // m_lastPeriodColumn get their colours; every other column, and every column before OnColumns
    // runs, is black.
    m_list->setItemDelegate(new ColumnColorDelegate(m_list, [this](int column) {
        if (column >= m_firstDayColumn && column <= m_lastDayColumn && m_firstDayColumn >= 0)
            return kDayColumnColor;
        if (column >= m_firstPeriodColumn && column <= m_lastPeriodColumn && m_firstPeriodColumn >= 0)
            return kPeriodColumnColor;
        return zem::RGB(0, 0, 0);
    }));
    // Each selection change shows that row's record in the tree.
    m_list->onSelectionChanged = [this] { ShowDetails(); };
    AddControl(IDC_LIST, m_list);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setItemDelegate(new TallItemDelegate(m_tree));
    m_tree->setFont(DialogFont().GetQFont());
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_tree->setPalette(palette);
    AddControl(IDC_TREE, m_tree);

    m_picture = new QLabel(this);
    m_picture->setPixmap(QPixmap::fromImage(LoadBitmapResource(IDB_TEACHER_PICKER)));
    m_picture->adjustSize();
    AddControl(IDC_PICTURE, m_picture);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AddControl(IDC_NAME, m_name);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AddControl(IDC_STATUS, m_status);

    // The workbooks are written from a finished count.
    for (const auto& [id, text] : {std::pair{IDC_EXPORT, "导出统计分析表(&E)"}, std::pair{IDC_WORKBOOK, "生成课时统计表(&T)"}}) {
        auto* button = new CHoverButton(text, this);
        button->setAutoDefault(false);
        SetWidgetSize(button, button->fontMetrics().horizontalAdvance(button->text()) + 24, 26);
        AddControl(id, button);
        // Both export buttons stay disabled until OnDone.
        EnableItem(id, false);
    }

    // The bar shows where the details can be widened, as the week window's bars do.
    m_bar = new QWidget(this);
    m_bar->setAutoFillBackground(true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, QColor(210, 214, 222));
    m_bar->setPalette(barPalette);
    AddControl(IDC_SPLITTER, m_bar);
    // WindowProc answers WM_SPLITTER_MOVED by calling Layout.
    m_splitter.Attach(this, IDC_SPLITTER);
    setMinimumSize(480, 300);
    // PlaceSplitter checks the saved width's range.
    PlaceSplitter(ReadSetting(kCommonSection, kDetailWidthKey, kDefaultDetailWidth));
    // Counting starts as soon as the dialog opens.
    StartStatistics();
    return true;
}

// ---- Layout ----

int CTeacherStatisticDlg::GetDetailWidth() const
{
    // The details are measured from the bar's right edge to the window's right edge; the width is
    // 0 before the bar exists.
    return m_bar ? width() - WidgetRect(m_bar).right : 0;
}

void CTeacherStatisticDlg::PlaceSplitter(int detailWidth)
{
    if (!m_bar)
        return;
    const int half = width() / 2;
    // A width out of range falls back to the minimum rather than being clamped: in a 600-pixel
    // window the half is 300, so a saved 400 becomes kMinDetailWidth.
    if (detailWidth < kMinDetailWidth || detailWidth > half)
        detailWidth = kMinDetailWidth;
    m_splitter.SetRange(half, kMinDetailWidth);
    // The bar's left edge is chosen so that exactly detailWidth remains to its right.
    const int left = width() - detailWidth - kBarWidth;
    SetWidgetRect(m_bar, Rect(left, kDialogBandHeight, left + kBarWidth, height() - kDialogFooterHeight));
    Layout();
}

void CTeacherStatisticDlg::Layout()
{
    // Before OnInitDialog makes the bar there is nothing to place.
    if (!m_bar)
        return;
    const int w = width();
    const int footerTop = height() - kDialogFooterHeight;
    const int top = kDialogBandHeight + 10;
    const Rect bar = WidgetRect(m_bar);
    // The bar keeps its x position and is stretched between the header band and the footer.
    SetWidgetRect(m_bar, Rect(bar.left, kDialogBandHeight, bar.right, footerTop));
    m_splitter.SetRange(w / 2, kMinDetailWidth);

    // The list sits 1 pixel inside m_listFrame, so the frame paintEvent draws stays visible around
    // it.
    m_listFrame = Rect(10, top, bar.left - 2, footerTop - 10);
    Rect inner = m_listFrame;
    inner.DeflateRect(1, 1, 1, 1);
    SetWidgetRect(m_list, inner);

    // Right of the bar: the picture, the teacher's name beside it, and the tree below both.
    SetWidgetTopLeft(m_picture, bar.right + 10, top);
    const Rect picture = WidgetRect(m_picture);
    SetWidgetRect(m_name, Rect(picture.right + 10, top, w - 10, picture.bottom));
    SetWidgetRect(m_tree, Rect(bar.right + 2, picture.bottom + 10, w - 10, footerTop - 10));

    // The check boxes after the label drawn on the header band.
    int x = 10 + fontMetrics().horizontalAdvance(zem::gui::ToQ(kIncludeLabel)) + 8;
    for (QCheckBox* box : {m_regular, m_morningReading, m_selfStudy}) {
        SetWidgetTopLeft(box, x, (kDialogBandHeight - box->height()) / 2);
        x += box->width() + 12;
    }

    QWidget* workbook = GetDlgItem(IDC_WORKBOOK);
    QWidget* exportButton = GetDlgItem(IDC_EXPORT);
    // The buttons are centred in the footer and right-aligned, export to the left of workbook; the
    // status label fills the rest.
    const int buttonTop = footerTop + (kDialogFooterHeight - workbook->height()) / 2;
    SetWidgetTopLeft(workbook, w - 10 - workbook->width(), buttonTop);
    SetWidgetTopLeft(exportButton, workbook->x() - 8 - exportButton->width(), buttonTop);
    SetWidgetRect(m_status, Rect(10, footerTop + 2, exportButton->x() - 10, height() - 2));
    update();
}

void CTeacherStatisticDlg::resizeEvent(QResizeEvent* event)
{
    // The bar still stands where it was, so subtracting the width change gives the old detail
    // width. For example, old width 620 with the bar's right at 470 gives 150; at 700 wide, 700 -
    // 470 - 80 is still 150.
    const int detailWidth = GetDetailWidth() - (width() - event->oldSize().width());
    Dialog::resizeEvent(event);
    // The details keep their width while the window's size changes.
    if (m_bar)
        PlaceSplitter(event->oldSize().width() > 0 ? detailWidth : GetDetailWidth());
}

void CTeacherStatisticDlg::paintEvent(QPaintEvent*)
{
    // The whole client is painted off screen in one pass.
    PaintOffscreen(this, [this](zem::gui::DC& dc, const Rect& client) {
        dc.FillSolidRect(client, kWhite);
        dc.FillSolidRect(Rect(0, 0, client.right, kDialogBandHeight), kHeaderColor);
        dc.FillSolidRect(Rect(0, client.bottom - kDialogFooterHeight, client.right, client.bottom), kDialogBandColor);
        dc.SelectFont(DialogFont());
        dc.SetTextColor(kWhite);
        dc.DrawText(kIncludeLabel, Rect(10, 0, client.right, kDialogBandHeight),
                    zem::gui::DT_SINGLELINE | zem::gui::DT_VCENTER | zem::gui::DT_LEFT);
        // m_listFrame is the rectangle Layout last set.
        dc.FrameRect(m_listFrame, kDialogFrameColor);
    });
}

// ---- Counting ----

CStatisticKinds CTeacherStatisticDlg::ReadKinds() const
{
    return {m_regular->isChecked(), m_morningReading->isChecked(), m_selfStudy->isChecked()};
}

void CTeacherStatisticDlg::StartStatistics()
{
    // The old worker is stopped first, so only one worker runs and its rows stop arriving before
    // the list is cleared.
    StopWorker();
    ClearDetails();
    m_list->DeleteAllItems();
    m_records.clear();
    m_status->setText(zem::gui::ToQ("正在统计中，请稍候……"));
    EnableItem(IDC_EXPORT, false);
    EnableItem(IDC_WORKBOOK, false);
    // m_counting blocks both exports until OnDone.
    m_counting = true;
    // The task, kinds and run number are captured now, so the worker never reads the controls. The
    // run number grows with each start, and the hook is copied.
    m_worker.Start([this, task = AppServices().GetTask(), kinds = ReadKinds(), run = ++m_runCount,
                    hook = m_workerHook] { Work(task, kinds, run, hook); });
}

void CTeacherStatisticDlg::StopWorker()
{
    // With no thread there is nothing to stop, and m_counting is left as it is.
    if (!m_worker.HasThread())
        return;
    m_worker.StopAndWait();
    m_counting = false;
}

void CTeacherStatisticDlg::Work(CScheduleTask* task, CStatisticKinds kinds, int run, WorkerHook hook)
{
    const std::atomic<bool>& stop = m_worker.StopFlag();
    // The statistic is local to the worker; the window gets its address and OnColumns copies the
    // days and periods from it.
    const CTeacherStatistic statistic(task, kinds);
    Send(WM_STATISTIC_COLUMNS, 0, zem::ToLParam(&statistic));
    // Rows go out in batches, each listed at once: a row at a time, the window painted the list
    // again for every teacher. What the window does not take is freed here.
    std::vector<std::unique_ptr<CTeacherStatisticRecord>> batch;
    auto sent = std::chrono::steady_clock::now();
    const auto sendBatch = [&] {
        // An empty batch sends nothing, but the timer still restarts.
        if (!batch.empty())
            Send(WM_STATISTIC_ROW, 0, zem::ToLParam(&batch));
        // OnRows moves records out and leaves null pointers; clearing drops those, and frees any
        // records the window did not take.
        batch.clear();
        sent = std::chrono::steady_clock::now();
    };
    const std::vector<CTeacherInfo*>& teachers = statistic.GetTeachers();
    // The stop flag is checked before each teacher, and Count checks it again before each plan.
    for (std::size_t i = 0; i < teachers.size() && !stop.load(); ++i) {
        std::unique_ptr<CTeacherStatisticRecord> record = statistic.Count(*teachers[i], &stop);
        // Count returns null only when cancelled.
        if (!record)
            break;
        if (hook) {
            // Held with the rows before this teacher's listed.
            sendBatch();
            // The hook receives the run number, the teacher's index and the stop flag.
            hook(run, static_cast<int>(i), stop);
        }
        batch.push_back(std::move(record));
        // For example, the first teacher finished 40 ms or more after the last send goes out
        // together with the teachers counted before it.
        if (std::chrono::steady_clock::now() - sent >= kRowBatchInterval)
            sendBatch();
    }
    sendBatch();
    // Done is sent even after a stop; WindowProc ignores it then.
    Send(WM_STATISTIC_DONE, 0, 0);
}

zem::LRESULT CTeacherStatisticDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    switch (message) {
    case WM_STATISTIC_COLUMNS:
        // Once a stop is requested, the old worker's columns are not applied.
        if (!m_worker.IsStopRequested())
            OnColumns(*reinterpret_cast<const CTeacherStatistic*>(lParam));
        return 1;
    case WM_STATISTIC_ROW:
        // Rows of a count being stopped are left to the worker, which frees them.
        if (!m_worker.IsStopRequested() && lParam)
            OnRows(*reinterpret_cast<std::vector<std::unique_ptr<CTeacherStatisticRecord>>*>(lParam));
        return 1;
    case WM_STATISTIC_DONE:
        if (!m_worker.IsStopRequested())
            OnDone();
        return 1;
    case WM_SPLITTER_MOVED:
        Layout();
        return 0;
    default:
        return Dialog::WindowProc(message, wParam, lParam);
    }
}

void CTeacherStatisticDlg::OnColumns(const CTeacherStatistic& statistic)
{
    // Copied, because the statistic is the worker's local.
    m_days = statistic.GetDays();
    m_periods = statistic.GetPeriods();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    const auto centre = ReportList::Align::Center;
    // A hidden zero-width first column; each row's texts begin with an empty text for it.
    m_list->InsertColumn(0, "", centre, 0);
    m_list->InsertColumn(1, "教师", centre, 100);
    m_list->InsertColumn(2, "计划课时", centre, 70);
    m_list->InsertColumn(3, "实际课时", centre, 70);
    int column = 4;
    // -1 when there are no days, so the colour delegate colours no day column.
    m_firstDayColumn = m_days.empty() ? -1 : column;
    for (const int day : m_days)
        m_list->InsertColumn(column++, GetWeekdayName(day, true), centre, 30);
    m_lastDayColumn = m_days.empty() ? -1 : column - 1;
    // The period names come from the application's current task.
    const CScheduleTask* task = AppServices().GetTask();
    m_firstPeriodColumn = m_periods.empty() ? -1 : column;
    for (const tagTABLE_NODE& period : m_periods) {
        const std::string name = task ? task->GetSchoolStructure().GetPeriodName(period.segment, period.section, true)
                                      : std::string();
        m_list->InsertColumn(column++, name, centre, 30);
    }
    m_lastPeriodColumn = m_periods.empty() ? -1 : column - 1;
    m_list->InsertColumn(column++, "相关班级", centre, 60);
    m_list->InsertColumn(column++, "相关课程", centre, 60);
    // The teacher column sorts as text; every column after it sorts as numbers, the class and
    // course counts included.
    m_list->SetColumnType(1, CSortListCtrl::COLUMN_TEXT);
    for (int numeric = 2; numeric < column; ++numeric)
        m_list->SetColumnType(numeric, CSortListCtrl::COLUMN_NUMERIC);
}

void CTeacherStatisticDlg::OnRows(std::vector<std::unique_ptr<CTeacherStatisticRecord>>& records)
{
    // All rows of a batch are built first and then appended in one call.
    std::vector<ReportList::RowTexts> rows;
    rows.reserve(records.size());
    for (std::unique_ptr<CTeacherStatisticRecord>& record : records) {
        ReportList::RowTexts& row = rows.emplace_back();
        // The item data is the record's index in m_records before the push, so rows stay matched
        // to records after sorting.
        row.data = m_records.size();
        row.texts.reserve(static_cast<std::size_t>(m_list->GetColumnCount()));
        row.texts.push_back("");
        row.texts.push_back(record->name);
        row.texts.push_back(record->planned.ToString());
        row.texts.push_back(record->actual.ToString());
        for (const int day : m_days)
            row.texts.push_back(record->perDay[static_cast<std::size_t>(day)].ToString());
        for (const tagTABLE_NODE& period : m_periods)
            row.texts.push_back(
                record->perPeriod[static_cast<std::size_t>(period.segment * zem::kSectionCount + period.section)]
                    .ToString());
        row.texts.push_back(std::to_string(record->classes.size()));
        row.texts.push_back(std::to_string(record->subjects.size()));
        // The window takes ownership, leaving a null pointer in the worker's batch.
        m_records.push_back(std::move(record));
    }
    m_list->AppendItems(rows);
}

void CTeacherStatisticDlg::OnDone()
{
    // The exports are enabled even when no rows were listed.
    m_counting = false;
    EnableItem(IDC_EXPORT, true);
    EnableItem(IDC_WORKBOOK, true);
    if (m_list->GetItemCount() > 0) {
        // A row the user clicked while the rows came keeps the selection and its details.
        if (m_list->GetFirstSelected() < 0)
            m_list->SetSelected(0, true);
        m_status->setText(zem::gui::ToQ(kDoneStatus));
    } else {
        // With no rows the status text is cleared rather than showing the help text.
        m_status->clear();
    }
}

// ---- Details ----

const CTeacherStatisticRecord* CTeacherStatisticDlg::GetRecordOfRow(int row) const
{
    // Rejects -1 (no selection) and rows past the end.
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    // The record is found through the item data, not the row number, so sorting does not break the
    // mapping.
    const std::uintptr_t index = m_list->GetItemData(row);
    return index < m_records.size() ? m_records[index].get() : nullptr;
}

void CTeacherStatisticDlg::ClearDetails()
{
    // Resetting m_shown makes ShowDetails rebuild even when the same record is selected again.
    m_shown = nullptr;
    m_tree->clear();
    m_name->clear();
}

void CTeacherStatisticDlg::ShowDetails()
{
    const CTeacherStatisticRecord* record = GetRecordOfRow(m_list->GetFirstSelected());
    // Reselecting the record already shown does not rebuild the tree.
    if (!record || record == m_shown)
        return;
    ClearDetails();
    m_shown = record;
    m_name->setText(zem::gui::ToQ(record->name));
    // The groups are rebuilt from the current task on each show.
    for (const CStatisticDetailGroup& group : BuildStatisticDetails(AppServices().GetTask(), *record)) {
        auto* root = new QTreeWidgetItem(m_tree, QStringList(zem::gui::ToQ(group.subject)));
        for (const std::string& line : group.lines)
            new QTreeWidgetItem(root, QStringList(zem::gui::ToQ(line)));
    }
    m_tree->expandAll();
}

// ---- Commands ----

void CTeacherStatisticDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_REGULAR:
    case IDC_MORNING_READING:
    case IDC_SELF_STUDY:
        // Toggling any box recounts every teacher from scratch.
        StartStatistics();
        return;
    case IDC_EXPORT:
        ExportWorkload();
        return;
    case IDC_WORKBOOK:
        ExportLessonCalendar();
        return;
    default:
        Dialog::OnCommand(id);
    }
}

std::vector<const CTeacherStatisticRecord*> CTeacherStatisticDlg::ListedRecords() const
{
    // Records follow the list's current row order, so the exports follow the user's sort.
    std::vector<const CTeacherStatisticRecord*> records;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (const CTeacherStatisticRecord* record = GetRecordOfRow(row))
            records.push_back(record);
    return records;
}

void CTeacherStatisticDlg::ExportWorkload()
{
    CScheduleTask* task = AppServices().GetTask();
    // Neither export runs without a task or while counting.
    if (!task || m_counting)
        return;
    // The title says which kinds of lessons the columns count.
    std::string kinds;
    for (const QCheckBox* box : {m_regular, m_morningReading, m_selfStudy})
        if (box->isChecked())
            kinds += (kinds.empty() ? "" : "、") + box->text().toStdString();
    const std::string name = "教师任课情况统计分析表";
    const CTeacherWorkloadTable table = BuildTeacherWorkloadTable(task, m_days, m_periods, ListedRecords());
    CSpreadsheetExporter exporter(task);
    CExportParam& param = exporter.GetParam();
    param.Reset();
    param.kind = kTeacherWorkloadExport;
    // With no box ticked, the title has no parentheses.
    param.text1 = kinds.empty() ? name : name + "（" + kinds + "）";
    // The parameter holds the address of this local table.
    param.data1 = &table;
    RequestWorkbookExport(this, exporter, name);
}

void CTeacherStatisticDlg::ExportLessonCalendar()
{
    CScheduleTask* task = AppServices().GetTask();
    if (!task || m_counting)
        return;
    CLessonCalendarSpanDlg span(this);
    // Nothing is exported unless the date span dialog returns OK.
    if (span.DoModal() != zem::IDOK)
        return;
    CLessonCalendarData data{span.m_firstDate, span.m_lastDate, BuildLessonCalendarRows(ListedRecords())};
    auto dateText = [](const std::chrono::year_month_day& date) {
        // Year, month and day as numbers without leading zeros.
        return zem::Format("%d年%u月%u日", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                           static_cast<unsigned>(date.day()));
    };
    const std::string name = "教师课时统计表";
    CSpreadsheetExporter exporter(task);
    CExportParam& param = exporter.GetParam();
    param.Reset();
    param.kind = kLessonCalendarExport;
    param.text1 = name + "（" + dateText(data.firstDate) + "至" + dateText(data.lastDate) + "）";
    // The parameter holds the address of this local data, including both dates and one row per
    // listed record.
    param.data2 = &data;
    RequestWorkbookExport(this, exporter, name);
}

void CTeacherStatisticDlg::OnCancel()
{
    // Closing during a count ends once the worker has stopped; its rows are freed with the rest.
    StopWorker();
    // Without the bar the controls were never made, so no settings are written.
    if (!m_bar) {
        Dialog::OnCancel();
        return;
    }
    // The regular box is not saved, because it is ticked on every opening.
    WriteSetting(kStatisticSection, kMorningReadingKey, m_morningReading->isChecked() ? 1 : 0);
    WriteSetting(kStatisticSection, kSelfStudyKey, m_selfStudy->isChecked() ? 1 : 0);
    WriteSetting(kCommonSection, kDetailWidthKey, GetDetailWidth());
    Dialog::OnCancel();
}
