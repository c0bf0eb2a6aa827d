/*
 * Holds the groups of timetables for one print or export job and serves the preview. The window
 * adds groups and calls ShowPreview, and the preview calls Print for its page on screen, Print
 * with onScreen false for the whole job, or Export. m_done is reset when a preview or export
 * starts and is set only when a print job or export finishes completely; AfterPreview receives it
 * once the groups are cleared. Screen drawing uses the shared WeekPageLayout directly, while print
 * jobs and the counts of shortened lessons draw with a Clone of it, so they can run off the
 * window's thread.
 */
#include "app/output/PrintSheet.h"

#include "app/controls/PdfAside.h"
#include "app/controls/PrintProgressDlg.h"
#include "app/output/PageLayout.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/TimetableExport.h"
#include "app/output/WeekTablePage.h"
#include "app/output/workbook/MasterTimetableWorkbook.h"
#include "app/output/workbook/SpreadsheetExporter.h"
#include "app/output/workbook/TimetableWorkbook.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/shared/Paths.h"
#include "app/shared/Strings.h"
#include "app/shared/AppServices.h"
#include "app/shared/ObjectLists.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "base/Segment.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/DC.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <filesystem>

using zem::Rect;

namespace {

// Shown when the printer cannot be started: the PDF aside fails to begin, or the worker's DC is
// inactive or the printer is already in error.
constexpr const char* kConnectFailed = "连接到打印机失败!";
// Shown for failures after drawing began: a page that cannot be started, a failed End or a failed
// Commit.
constexpr const char* kPrintFailed = "打印失败!";
// Printed documents are named after the program's title, as the list printer names them.
constexpr const char* kDocumentName = "Tavelin";
// The export settings without a task show one empty timetable under this name.
constexpr const char* kSampleName = "示例班级";
// Names the one group of ExportSettings, and so the workbook it would export to.
constexpr const char* kClassGroupName = "班级课表";

void ShowPrintError(const std::string& text)
{
    zem::ShowMessage(text, "错误", zem::MessageIcon::Error);
}

// A null printer (a PDF writer or an image) never counts as failed, so the same check fits every
// device.
bool PrinterFailed(const QPrinter* printer)
{
    return printer && printer->printerState() == QPrinter::Error;
}

}  // namespace

CPrintSheet::CPrintSheet()
{
    // Days 0 to 4 are on and the rest off; with four forenoon and four afternoon periods this
    // gives the five-day, eight-period sample week.
    for (int day = 0; day < zem::kDayCount; ++day)
        m_sampleWeek.SetWeekDay(day, day < 5);
    m_sampleWeek.SetSectionNodeMaxCount(zem::kForenoon, 4, true);
    m_sampleWeek.SetSectionNodeMaxCount(zem::kAfternoon, 4, true);
    // Run after the settings above so the week's derived data reflects them.
    m_sampleWeek.RefreshData();
}

CPrintSheet::~CPrintSheet() = default;

const CSchoolStructure& CPrintSheet::GetStructure() const
{
    const CScheduleTask* task = GetTask();
    // Returns a reference, so a caller must not keep it past a change of task.
    return task ? task->GetSchoolStructure() : m_sampleWeek;
}

void CPrintSheet::AddGroup(std::unique_ptr<CPrintTableGroup> group)
{
    if (group)
        m_groups.push_back(std::move(group));
}

void CPrintSheet::ClearGroups()
{
    m_groups.clear();
}

int CPrintSheet::GetTableCount() const
{
    int count = 0;
    for (const auto& group : m_groups)
        count += static_cast<int>(group->items.size());
    return count;
}

CExportTableItem* CPrintSheet::GetTableAt(int n) const
{
    // Walks the groups, subtracting each group's size. With groups of 3 and 2 and n = 4, the first
    // group leaves n = 1 and the second returns its items[1]; n = 5 runs past both and gives null.
    if (n < 0)
        return nullptr;
    for (const auto& group : m_groups) {
        const int count = static_cast<int>(group->items.size());
        if (n < count)
            return group->items[static_cast<std::size_t>(n)].get();
        n -= count;
    }
    return nullptr;
}

CPageLayout& CPrintSheet::GetPageLayout() const
{
    return WeekPageLayout();
}

int CPrintSheet::GetPageCount() const
{
    const int perPage = WeekPageLayout().GetTablesPerPage();
    const int count = GetTableCount();
    // Rounds up: 7 tables at 2 per page gives 3 + 1 = 4 pages, and 0 tables gives 0. The layout's
    // tables per page must not be zero.
    return count / perPage + (count % perPage != 0 ? 1 : 0);
}

void CPrintSheet::ShowPreview(int mode, bool temporary)
{
    // Reset so AfterPreview reports only this preview's job.
    m_done = false;
    {
        // The page count is fixed from the groups present when the preview opens.
        CPrintPreviewDlg preview(GetOwnerWnd(), this, GetPageCount(), 1, true, mode, temporary);
        preview.DoModal();
    }
    // The preview's count read the tables until the preview went.
    ClearGroups();
    AfterPreview(m_done);
}

std::unique_ptr<CPrintTableGroup> MakeTableGroup(CScheduleTask& task, int kind, const std::string& name)
{
    // Any kind other than teacher or room falls to the class list.
    CZemObjectList& list = kind == TABLE_TEACHER ? task.GetTeacherInfoList()
                           : kind == TABLE_ROOM  ? task.GetRoomInfoList()
                                                 : task.GetClassInfoList();
    std::vector<CZemObject*> objects;
    // Ids are taken in the program's list order, and CreateTableItems fills the group's items from
    // them in that order.
    MapToOrderedList(list, objects);
    std::vector<std::string> ids;
    for (const CZemObject* object : objects)
        ids.push_back(object->GetId());
    auto group = std::make_unique<CPrintTableGroup>(name);
    CTaskHelper(&task, AppHelperContext()).CreateTableItems(ids, &group->items);
    return group;
}

void CPrintSheet::ExportSettings()
{
    CScheduleTask* task = GetTask();
    auto group = task ? MakeTableGroup(*task, TABLE_CLASS, kClassGroupName)
                      : std::make_unique<CPrintTableGroup>(kClassGroupName);
    // Both a missing task and a task without classes get one sample item. It points at
    // m_emptyTable, which the sheet owns, so the table outlives the item.
    if (group->items.empty())
        group->items.push_back(std::make_unique<CExportTableItem>("", kSampleName, TABLE_CLASS, &m_emptyTable));
    // Earlier groups are dropped so the preview shows only this one.
    ClearGroups();
    AddGroup(std::move(group));
    ShowPreview(PREVIEW_SETTINGS, false);
}

void CPrintSheet::Print(QPaintDevice* device, CPrintPageInfo& info)
{
    if (!device)
        return;
    // Off screen the whole job is printed, whatever page the preview shows.
    if (!info.onScreen) {
        PrintJob(device, info, kDocumentName);
        return;
    }
    CWeekTablePageLayout& layout = WeekPageLayout();
    // Recomputes the shared layout's rectangles for this device; paperRect and GetTableRect below
    // read that result.
    layout.CalcPageRect(device, info.temporary, &GetStructure());
    // An image gets the DC constructor for images; any other device gets the generic one.
    QImage* image = dynamic_cast<QImage*>(device);
    const auto dc = image ? std::make_unique<zem::gui::DC>(image) : std::make_unique<zem::gui::DC>(device);
    // An inactive DC draws nothing, leaving the device as it was.
    if (dc->IsActive())
        DrawScreenPage(*dc, layout, info);
}

void CPrintSheet::DrawScreenPage(zem::gui::DC& dc, const CWeekTablePageLayout& layout, const CPrintPageInfo& info)
{
    const Rect paper = layout.paperRect;
    dc.FillSolidRect(paper, zem::RGB(255, 255, 255));
    // A pen two pixels wide along the paper's edge.
    dc.FrameRect(paper, 0);
    dc.FrameRect(Rect(paper.left + 1, paper.top + 1, paper.right - 1, paper.bottom - 1), 0);
    const bool exporting = info.mode == PREVIEW_EXPORT || info.mode == PREVIEW_SETTINGS;
    if (exporting) {
        // The grid of a worksheet behind the tables.
        const Rect sheet(paper.left + 2, paper.top + 2, paper.right - 2, paper.bottom - 2);
        constexpr zem::COLORREF kSheetLine = zem::RGB(240, 240, 240);
        // Light one-pixel lines every 80 pixels across and every 24 down, in the manner of
        // spreadsheet cells.
        for (int x = sheet.left; x < sheet.right; x += 80)
            dc.FillSolidRect(Rect(x, sheet.top, x + 1, sheet.bottom), kSheetLine);
        for (int y = sheet.top; y < sheet.bottom; y += 24)
            dc.FillSolidRect(Rect(sheet.left, y, sheet.right, y + 1), kSheetLine);
    }
    const int perPage = layout.GetTablesPerPage();
    for (int i = 0; i < perPage; ++i) {
        // Slot i of page p shows table i + perPage·(p−1): with 4 per page, slot 1 of page 2 is
        // table 5. Slots past the last table stay empty.
        const CExportTableItem* item = GetTableAt(i + perPage * (info.currentPage - 1));
        if (!item)
            continue;
        const Rect slot = layout.GetTableRect(i);
        // A white margin of 5 pixels hides the grid around the table.
        if (exporting)
            dc.FillSolidRect(Rect(slot.left - 5, slot.top - 5, slot.right + 5, slot.bottom + 5), zem::RGB(255, 255, 255));
        DrawTable(dc, layout, slot, *item, info);
    }
}

int CPrintSheet::DrawPageSlots(zem::gui::DC& dc, const CWeekTablePageLayout& layout, const CPrintPageInfo& info,
                               int page) const
{
    const int perPage = layout.GetTablesPerPage();
    int shortened = 0;
    for (int i = 0; i < perPage; ++i) {
        if (const CExportTableItem* item = GetTableAt(perPage * (page - 1) + i))
            shortened += DrawTable(dc, layout, layout.GetTableRect(i), *item, info);
    }
    return shortened;
}

namespace {

// One printout on the worker: its pages drawn one after the other until the last or 取消.
struct Printout {
    QPaintDevice* device;
    CPdfAside& aside;
    int printed = 0;
    std::string failure;  // said once the window is back; empty when none

    // Aborts the printer only while the DC is still active, that is, while pages are being drawn.
    // The DC is released before the aside discards what it kept.
    void Fail(std::unique_ptr<zem::gui::DC>& dc, const char* text)
    {
        if (auto* printer = dynamic_cast<QPrinter*>(device); printer && dc && dc->IsActive())
            printer->abort();
        dc.reset();
        aside.Discard();
        failure = aside.FailureText(text);
    }
};

}  // namespace

void CPrintSheet::PrintJob(QPaintDevice* device, const CPrintPageInfo& info, const std::string& documentName)
{
    // Null for non-printer devices such as a PDF writer; paged is what allows pages after the
    // first.
    auto* printer = dynamic_cast<QPrinter*>(device);
    auto* paged = dynamic_cast<QPagedPaintDevice*>(device);
    CPdfAside aside;
    if (printer) {
        printer->setDocName(zem::gui::ToQ(documentName));
        // Only printers go through the aside; a failure here is reported before any worker starts.
        if (!aside.Begin(*printer)) {
            ShowPrintError(aside.FailureText(kConnectFailed));
            return;
        }
    }
    // The pages are drawn on a worker with a layout of their own, so that the preview goes on drawing
    // its page with the window's; they are drawn as the preview draws them.
    const std::unique_ptr<CPageLayout> layout = GetPageLayout().Clone();
    layout->CalcPageRect(device, info.temporary, &GetStructure());
    // Captured by reference by the worker, which records the pages printed and any failure text
    // for the window thread to read afterwards.
    Printout out{device, aside, 0, {}};
    RunPrintWork(GetOwnerWnd(), [&](CPrintProgress& progress) {
        auto dc = std::make_unique<zem::gui::DC>(device);
        if (!dc->IsActive() || PrinterFailed(printer))
            return out.Fail(dc, kConnectFailed);
        CPrintPageInfo page = info;
        page.onScreen = false;
        for (int number = 1; number <= info.pageCount; ++number) {
            // A false from BeginPage means 取消: the loop ends with printed below pageCount, which
            // later yields the cancelled message rather than an error.
            if (!progress.BeginPage(number, info.pageCount))
                break;
            // The document's first page begins with it; every later one is asked for.
            if ((number > 1 && (!paged || !paged->newPage())) || PrinterFailed(printer))
                return out.Fail(dc, kPrintFailed);
            page.currentPage = number;
            DrawPrintedPage(*dc, *layout, page);
            out.printed = number;
        }
        // Stopped before its first page: nothing goes to the printer or the file.
        if (out.printed == 0 && info.pageCount > 0) {
            if (printer)
                printer->abort();
            dc.reset();
            aside.Discard();
            return;
        }
        // End must come before Commit. Because of short-circuiting, Commit runs only when End
        // succeeded and the printer reports no error.
        const bool ended = dc->End();
        dc.reset();
        if (!ended || PrinterFailed(printer) || !aside.Commit())
            out.Fail(dc, kPrintFailed);
    });
    // Messages are shown after RunPrintWork returns, back on the window's thread.
    if (!out.failure.empty()) {
        ShowPrintError(out.failure);
        return;
    }
    // A cancelled job reports pages printed out of the total and leaves m_done false.
    if (out.printed < info.pageCount) {
        zem::ShowMessage(CancelledPrintText(out.printed, info.pageCount), "提示", zem::MessageIcon::Information);
        return;
    }
    m_done = true;
}

void CPrintSheet::DrawWeekTablePage(zem::gui::DC& dc, const Rect& slot, const CExportTableItem& item,
                                    const CPrintPageInfo& info)
{
    DrawTable(dc, WeekPageLayout(), slot, item, info);
}

int CPrintSheet::DrawTable(zem::gui::DC& dc, const CWeekTablePageLayout& layout, const Rect& slot,
                           const CExportTableItem& item, const CPrintPageInfo& info) const
{
    // A fresh page object per table, so its shortened count covers only this table.
    CWeekTablePage page(layout, GetTask(), GetStructure());
    page.Draw(dc, slot, item, info);
    return page.ShortenedLessons();
}

int CPrintSheet::DrawPrintedPage(zem::gui::DC& dc, const CPageLayout& layout, const CPrintPageInfo& info) const
{
    // Layouts other than the week layout draw nothing here and count 0; a sheet with pages of its
    // own overrides this method.
    const auto* week = dynamic_cast<const CWeekTablePageLayout*>(&layout);
    return week ? DrawPageSlots(dc, *week, info, info.currentPage) : 0;
}

int CPrintSheet::ShortenedLessons(int page)
{
    const std::unique_ptr<CPageLayout> layout = GetPageLayout().Clone();
    // One page with no way to give up, so the vector holds one entry unless drawing could not
    // start.
    const std::vector<int> shortened = ShortenedLessonsOn(*layout, page, page, false, [] { return false; });
    return shortened.empty() ? 0 : shortened.front();
}

std::vector<int> CPrintSheet::ShortenedLessonsByPage()
{
    const std::unique_ptr<CPageLayout> layout = GetPageLayout().Clone();
    return ShortenedLessonsOn(*layout, 1, GetPageCount(), false, [] { return false; });
}

std::vector<int> CPrintSheet::ShortenedLessonsOn(CPageLayout& layout, int first, int last, bool temporary,
                                                 const std::function<bool()>& giveUp) const
{
    // One entry per page: first 3 and last 5 give 3 entries. If last is before first the vector is
    // empty and returned without drawing.
    std::vector<int> shortened(static_cast<std::size_t>(std::max(0, last - first + 1)), 0);
    if (shortened.empty())
        return shortened;
    // Colours change no text's fit: the count draws in plain print.
    if (auto* week = dynamic_cast<CWeekTablePageLayout*>(&layout))
        week->NormalPrint = true;
    // The PDF goes into a memory buffer, so counting never touches the disk.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&file);
    // A printer-like resolution, so text fits as it would on paper rather than on screen.
    pdf.setResolution(600);
    layout.CalcPageRect(&pdf, temporary, &GetStructure());
    zem::gui::DC dc(&pdf);
    CPrintPageInfo info;
    info.onScreen = false;
    // Only last is known here, so pageCount holds the last page counted, not the job's total.
    info.pageCount = last;
    info.temporary = temporary;
    // If the DC is inactive the loop does not run and every entry stays 0.
    for (int page = first; page <= last && dc.IsActive(); ++page) {
        if (giveUp()) {
            shortened.clear();
            break;
        }
        // A page that cannot be started ends the count, leaving the remaining entries at 0.
        if (page > first && !pdf.newPage())
            break;
        info.currentPage = page;
        shortened[static_cast<std::size_t>(page - first)] = DrawPrintedPage(dc, layout, info);
    }
    dc.End();
    return shortened;
}

CTaskPrintSheet::CTaskPrintSheet(QWidget* owner, CScheduleTask* task) : m_owner(owner), m_task(task) {}

CScheduleTask* CTaskPrintSheet::GetTask() const
{
    // The given task wins; otherwise the program's open task, which may be null.
    return m_task ? m_task : AppServices().GetTask();
}

void ShowExportSettings(QWidget* parent)
{
    // Without a parent, the active modal widget is used, else the active window.
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    // As every window that opens over the task, it shows the timetables as saved: working copies
    // that a window left unsaved go.
    if (CScheduleTask* task = AppServices().GetTask())
        CTaskHelper(task, AppHelperContext()).RestoreTempTables();
    CTaskPrintSheet sheet(parent);
    sheet.ExportSettings();
}

namespace {

using TableGroups = std::vector<std::unique_ptr<CPrintTableGroup>>;

// Every workbook of the job under a name of its own: groups of one name, or names that the
// cleaning makes equal, get "(1)", "(2)" ...
std::vector<std::string> JobFileNames(const TableGroups& groups, const std::string& into, const zem::LocalTime& today)
{
    std::vector<std::string> names, stems;
    for (const auto& group : groups) {
        std::string stem = group->name;
        // stems holds the cleaned names already taken. A second group with the same cleaned name
        // gets a numbered form from MakeUniqueName, so no two workbooks share a path.
        SanitizeFileName(stem);
        stem = MakeUniqueName(stems, stem);
        stems.push_back(stem);
        names.push_back(TimetableWorkbookName(into, stem, today));
    }
    return names;
}

// One group: the file dialog asks for the workbook. Its path, `folder` becoming its folder; none
// when the user cancels.
std::vector<std::string> ChooseOneWorkbook(QWidget* parent, const TableGroups& groups, std::string& folder,
                                           const zem::LocalTime& today)
{
    zem::gui::FileDialogRequest request;
    request.kind = zem::gui::FileDialogRequest::Kind::SaveFile;
    request.title = "导出为";
    request.filter = zem::workbook::kSaveWorkbookFilter;
    request.folder = folder;
    // Only the file name of the suggested path is used; the folder is set separately in the
    // request.
    request.fileName = std::filesystem::path(JobFileNames(groups, "", today).front()).filename().string();
    request.defaultSuffix = "xlsx";
    const std::string chosen = zem::gui::ChooseFile(parent, request);
    if (chosen.empty())
        return {};
    // The chosen name is passed through WorkbookFileName before use.
    std::vector<std::string> paths{CSpreadsheetExporter::WorkbookFileName(chosen)};
    // The folder is kept with a trailing slash, ready to be stored after a successful export.
    folder = std::filesystem::path(paths.front()).parent_path().string() + "/";
    return paths;
}

// Several groups: a folder is asked for, and once whether to replace the workbooks it already
// holds under their names. Their paths there; none when the user cancels.
std::vector<std::string> ChooseExportFolder(QWidget* parent, const TableGroups& groups, std::string& folder,
                                            const zem::LocalTime& today)
{
    zem::gui::FileDialogRequest request;
    request.kind = zem::gui::FileDialogRequest::Kind::Folder;
    request.title = "导出到";
    request.folder = folder;
    // On cancel, folder becomes empty. Export returns before storing it, so the saved export
    // folder is unchanged.
    folder = zem::gui::ChooseFile(parent, request);
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    std::vector<std::string> paths = JobFileNames(groups, folder, today);
    // The file dialog asks for one file; a folder asks once for all.
    std::error_code error;
    // With an error_code, exists returns false on error, so a path that cannot be checked does not
    // prompt the replace question.
    const bool replaces = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return std::filesystem::exists(path, error);
    });
    // No is the default button, and any answer but Yes cancels the whole export.
    if (replaces && zem::ShowMessage({"导出文件夹中已有同名的课表文件，要替换它们吗？", "提示",
                                      zem::MessageIcon::Question, zem::MessageButtons::YesNo, zem::IDNO}) != zem::IDYES)
        return {};
    return paths;
}

// A workbook for each group; false when one failed (the exporter has said why; workbooks already
// written stay). `incomplete` counts the tables left incomplete.
bool ExportGroups(CScheduleTask* task, const TableGroups& groups, const std::vector<std::string>& paths,
                  const std::shared_ptr<const CTimetableSheetLayout>& layout, bool temporary, int& incomplete)
{
    // Paths and groups correspond by index. Each group gets a new exporter configured with the
    // same shared layout.
    for (std::size_t n = 0; n < groups.size(); ++n) {
        std::vector<CExportTableItem*> tables;
        for (const auto& item : groups[n]->items)
            tables.push_back(item.get());
        CSpreadsheetExporter exporter(task);
        exporter.SetTemporary(temporary);
        exporter.SetTablesPerPage(layout->tablesPerPage);
        exporter.SetTimetableLayout(layout);
        // The first failure stops the loop. Earlier workbooks stay, and their incomplete count is
        // not reported.
        if (!exporter.Export(paths[n], tables))
            return false;
        incomplete += exporter.GetIncompleteTables();
    }
    return true;
}

// Says the export is done, offering to open the workbook or the folder; or how many tables were
// left incomplete.
void SayExported(const std::vector<std::string>& paths, const std::string& folder, int incomplete)
{
    // When any table is incomplete, the warning replaces the offer to open the file or folder.
    if (incomplete > 0) {
        zem::ShowMessage(CSpreadsheetExporter::IncompleteText(incomplete), "提示", zem::MessageIcon::Warning);
        return;
    }
    const bool one = paths.size() == 1;
    const char* question = one ? "导出成功! 现在要打开EXCEL文档吗？" : "导出成功! 现在要打开导出文件夹吗？";
    if (zem::ShowMessage({question, "提示", zem::MessageIcon::Question, zem::MessageButtons::YesNo, 0}) == zem::IDYES)
        zem::gui::OpenWithDesktop(one ? paths.front() : folder);
}

}  // namespace

void CPrintSheet::Export(CPrintPageInfo& info)
{
    m_done = false;
    // With no groups nothing is asked and done stays false.
    if (m_groups.empty())
        return;
    std::string folder = AppServices().GetExportFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // One timestamp for every name of the job, so all of its workbooks carry the same date.
    const zem::LocalTime today = zem::Now();
    const std::vector<std::string> paths = m_groups.size() == 1
                                               ? ChooseOneWorkbook(GetOwnerWnd(), m_groups, folder, today)
                                               : ChooseExportFolder(GetOwnerWnd(), m_groups, folder, today);
    if (paths.empty())
        return;
    const std::shared_ptr<const CTimetableSheetLayout> layout =
        TimetableSheetLayoutOf(WeekPageLayout(), GetStructure(), info.temporary);
    int incomplete = 0;
    if (!ExportGroups(GetTask(), m_groups, paths, layout, info.temporary, incomplete))
        return;
    // The folder is stored only after every workbook was written.
    AppServices().StoreExportFolder(folder);
    m_done = true;
    SayExported(paths, folder, incomplete);
}

void ApplyLayoutPaper(QPrinter& printer, const CPageLayout& layout)
{
    // Paper code 0 is A3, 2 is A5 and any other value is A4. A nonzero orientation is portrait and
    // 0 is landscape.
    const QPageSize::PageSizeId size =
        layout.paper == 0 ? QPageSize::A3 : layout.paper == 2 ? QPageSize::A5 : QPageSize::A4;
    printer.setPageSize(QPageSize(size));
    printer.setPageOrientation(layout.orientation != 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
}
