/*
 * Runs workbook exports: it splits long timetable jobs into several workbooks, runs each one on
 * the progress window's worker or on the calling thread, and tries each engine in turn until one
 * saves the file. Export fills the single CExportParam for each workbook, and RunExport picks the
 * thread. DoExport asks EngineOrder for the engines, and WriteWorkbook takes one engine through
 * its numbered stages. Writers and engines report back through SetError, SendProgress and the
 * atomic cancel flag. CExportContext is read once per exporter, and the runner is a process-wide
 * slot guarded by a mutex.
 */
#include "app/output/workbook/SpreadsheetExporter.h"

#include "app/output/workbook/XlsxWriter.h"
#include "app/shared/AppServices.h"
#include "platform/Hooks.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "table/UICore.h"

#include <algorithm>
#include <mutex>

namespace {

// Function-local statics, so the mutex and the slot are built on first use, whatever order other
// files initialise in.
std::mutex& HooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

ExportProgressRunner& RunnerSlot()
{
    static ExportProgressRunner runner;
    return runner;
}

// The runner is copied while the lock is held, so it is called with the lock released, and a
// concurrent SetExportProgressRunner cannot replace it during a job.
ExportProgressRunner CurrentRunner()
{
    std::lock_guard lock(HooksMutex());
    return RunnerSlot();
}

}  // namespace

void CExportParam::Reset()
{
    *this = CExportParam{};
}

CExportContext CExportContext::Load()
{
    const CAppServices& services = AppServices();
    CExportContext context;
    context.openTask = services.GetTask();
    context.driver = services.GetExportDriver();
    // Any stored value outside 0..2 is treated as 0, automatic.
    if (context.driver < 0 || context.driver > 2)
        context.driver = 0;
    context.luDriver = services.GetLUDriver();
    context.showRoomNumber = services.GetShowRoomNumber();
    context.autoFillEmptyCell = services.GetAutoFillEmptyCell();
    context.mergeContinuous = services.GetMergeContinuous();
    context.importFormat = services.GetImportFormat();
    context.schoolName = services.GetSetSchoolName();
    const CUICore* fonts = CUICore::instance();
    context.fontName = fonts->GetDefaultFontName();
    context.tableFontName = fonts->GetDefaultTableFontName();
    return context;
}

// Returns the previous runner so a caller can put it back. An empty runner makes RunExport do the
// work on the calling thread.
ExportProgressRunner SetExportProgressRunner(ExportProgressRunner runner)
{
    std::lock_guard lock(HooksMutex());
    std::swap(RunnerSlot(), runner);
    return runner;
}

void CBuiltInWorkbookEngine::SaveAs(const zem::workbook::Workbook& book, const std::string& path)
{
    zem::workbook::SaveXlsx(book, path);
}

// ---- the exporter ----

CSpreadsheetExporter::CSpreadsheetExporter(CScheduleTask* task)
    : m_context(CExportContext::Load()), m_param(std::make_unique<CExportParam>())
{
    // A null task falls back to the task that was open when Load ran.
    m_task = task ? task : m_context.openTask;
    m_engines.push_back(std::make_shared<CBuiltInWorkbookEngine>());
}

CSpreadsheetExporter::~CSpreadsheetExporter() = default;

bool CSpreadsheetExporter::Export(const std::string& fileName, const std::vector<CExportTableItem*>& tables)
{
    const std::string name = WorkbookFileName(fileName);
    // The page count is clamped to 1..6 first. For example, 4 tables per page gives 4 × 250 = 1000
    // tables per workbook, so 2500 tables become workbooks of 1000, 1000 and 500.
    const std::size_t limit = static_cast<std::size_t>(std::clamp(m_tablesPerPage, 1, 6)) * kTablesPerWorkbookPage;
    m_incompleteTables = 0;
    m_cancel = false;
    if (tables.size() <= limit) {
        m_param->Reset();
        m_param->kind = 2;
        m_param->fileName = name;
        m_param->tables = &tables;
        return RunExport();
    }
    // Chunk 1 keeps the plain name; later chunks are named "plan_2.xlsx", "plan_3.xlsx" and so on.
    int chunk = 1;
    for (std::size_t first = 0; first < tables.size(); first += limit, ++chunk) {
        const std::size_t last = std::min(first + limit, tables.size());
        // A copy of this chunk's pointers. It stays alive until RunExport returns, because
        // m_param->tables points at it.
        const std::vector<CExportTableItem*> part(tables.begin() + static_cast<std::ptrdiff_t>(first),
                                                  tables.begin() + static_cast<std::ptrdiff_t>(last));
        m_param->Reset();
        m_param->kind = 2;
        m_param->fileName = chunk == 1 ? name : ChunkFileName(name, chunk);
        m_param->tables = &part;
        // Workbooks already written stay.
        if (!RunExport())
            return false;
    }
    return true;
}

// Direct mode runs on this thread and uses the window set beforehand. Otherwise the installed
// runner takes the work to its worker thread and passes its own window. With no runner installed,
// the work runs here with no window.
bool CSpreadsheetExporter::RunExport()
{
    if (m_direct) {
        DoExport(m_notifyWnd);
    } else if (const ExportProgressRunner runner = CurrentRunner()) {
        CExportJob job;
        job.filePath = m_param->fileName;
        job.work = [this](zem::MessageTarget* window) { return DoExport(window); };
        job.cancel = &m_cancel;
        runner(job);
    } else {
        DoExport(nullptr);
    }
    // The result is read only after the worker has ended. In direct mode, or with
    // SetShowErrors(false), the error text stays in the param for the caller.
    if (m_param->result) {
        RememberEngine(m_param->engineUsed);
    } else if (!m_direct && m_showErrors && !IsCancelled() && !m_param->errorText.empty()) {
        // Shown here, on the caller's thread, once the worker has ended.
        zem::ShowMessage(m_param->errorText, "提示", zem::MessageIcon::Error);
    }
    return m_param->result;
}

bool CSpreadsheetExporter::DoExport(zem::MessageTarget* window)
{
    m_notifyWnd = window;
    CExportParam& param = *m_param;
    param.result = false;
    // A kind outside 1..9 fails without storing any error text.
    if (param.kind < 1 || param.kind > 9)
        return false;
    const ContentWriter writer = WriterOf(param.kind);
    if (!writer) {
        SetError(2, "这种工作簿还不能导出");
        return false;
    }
    // With no engines, the only stored error is the level-1 start failure, and the loop below
    // never runs.
    const std::vector<CWorkbookEngine*> engines = EngineOrder();
    if (engines.empty())
        SetError(1, EngineStartFailedText());
    for (CWorkbookEngine* engine : engines) {
        if (WriteWorkbook(*engine, writer)) {
            param.result = true;
            param.engineUsed = engine->GetId();
            break;
        }
        // After a cancel, the remaining engines are not tried.
        if (IsCancelled())
            break;
    }
    return param.result;
}

std::vector<CWorkbookEngine*> CSpreadsheetExporter::EngineOrder() const
{
    // For example, Driver 0 with LUDriver 2 puts engine 2 first, while Driver 0 with LUDriver 1
    // puts engine 1 first. Engines with other ids keep their order after the first one.
    int effective = m_context.driver;
    if (effective == 0 && m_context.luDriver == 2)
        effective = 2;
    const int first = effective == 2 ? 2 : 1;
    std::vector<CWorkbookEngine*> order;
    for (const auto& engine : m_engines) {
        if (engine && engine->GetId() == first)
            order.push_back(engine.get());
    }
    for (const auto& engine : m_engines) {
        if (engine && engine->GetId() != first)
            order.push_back(engine.get());
    }
    return order;
}

CSpreadsheetExporter::ContentWriter CSpreadsheetExporter::WriterOf(int kind) const
{
    const auto it = m_writers.find(kind);
    // An installed writer for the kind takes precedence over the program's own. If neither exists,
    // the writer is empty and DoExport reports it.
    return it != m_writers.end() ? it->second : ProgramContentWriter(kind);
}

bool CSpreadsheetExporter::WriteWorkbook(CWorkbookEngine& engine, const ContentWriter& writer)
{
    const int id = engine.GetId();
    // Stages 0–4 mark the progress: beginning, starting the engine, building the book, writing the
    // content, saving. It ends with 5 on success or 6 on failure.
    PostStage(id, 0);
    PostStage(id, 1);
    std::string reason;
    // A failed start returns before Quit is called.
    if (!engine.Start(reason)) {
        SetError(1, EngineStartFailedText());
        PostStage(id, 6);
        return false;
    }
    bool saved = false;
    try {
        PostStage(id, 2);
        zem::workbook::Workbook book;
        PostStage(id, 3);
        if (writer(*this, book)) {
            // A cancel after the last table still keeps the file from being written half-way.
            ThrowIfCancelled();
            PostStage(id, 4);
            engine.SaveAs(book, m_param->fileName);
            saved = true;
        }
    } catch (const ExportCancelled&) {
        // The user's choice: nothing to report.
    } catch (const zem::workbook::WorkbookFileError& error) {
        // The reason is known: no advice about open files or restarting in front of it.
        SetError(2, "导出失败：" + zem::FileErrorReason(error.ErrorNumber()) + "\n\n" + error.what());
    } catch (const zem::workbook::WorkbookError& error) {
        SetError(2, BuildExportErrorText(FormatAutomationError(error.what())));
    } catch (const std::bad_alloc&) {
        SetError(2, BuildExportErrorText(FormatAutomationError("内存不足")));
    } catch (const std::exception&) {
        SetError(2, BuildExportErrorText(std::string()));
    }
    // Reached after success and after every caught failure, so each started engine is quit once.
    engine.Quit();
    PostStage(id, saved ? 5 : 6);
    return saved;
}

void CSpreadsheetExporter::PostStage(int engine, int stage) const
{
    if (m_direct && m_notifyWnd)
        zem::PostMessage(m_notifyWnd, WM_EXPORT_STAGE, static_cast<zem::WPARAM>(engine), stage);
}

void CSpreadsheetExporter::RememberEngine(int engine)
{
    // The settings are written only when a different engine succeeded.
    if (engine == 0 || engine == m_context.luDriver)
        return;
    AppServices().SetLUDriver(engine);
    m_context.luDriver = engine;
}

void CSpreadsheetExporter::SetError(int level, const std::string& text)
{
    // A level-2 text replaces a level-1 text, but a second error of the same level keeps the first
    // one's text.
    if (m_param->errorLevel < level) {
        m_param->errorLevel = level;
        m_param->errorText = text;
    }
}

void CSpreadsheetExporter::SendProgress(int done, int total, const std::string& name)
{
    // Without a notify window, progress is dropped.
    if (!m_notifyWnd)
        return;
    const std::string text = zem::Format("%d/%d %s", done, total, name.c_str());
    zem::SendMessage(m_notifyWnd, WM_EXPORT_PROGRESS, 0, zem::ToLParam(&text));
}

void CSpreadsheetExporter::ThrowIfCancelled() const
{
    if (IsCancelled())
        throw ExportCancelled{};
}

// ---- texts and names ----

int CSpreadsheetExporter::GetGridColumnWidth(int count)
{
    if (count <= 0)
        return 12;
    // For example, 5 columns give 13, and 10 columns give 65 / 10 = 6, which is raised to 7.
    return std::max(65 / count, 7);
}

std::string CSpreadsheetExporter::FormatAutomationError(const std::string& reason)
{
    return "附加信息：" + reason;
}

std::string CSpreadsheetExporter::BuildExportErrorText(const std::string& extra)
{
    static const char* const kText =
        "导出过程中出现异常！\n\n"
        "1 请检查导出的目录下同名文件是否正处于打开状态。\n"
        "2 请检查您的基本数据（班级名、教师名、课程名）中是否包含某些不能正常导出的特殊符号。\n"
        "3 您也可以试试重启电脑再执行导出操作。";
    // An empty extra is replaced by the "unknown error" line.
    return zem::Format("%s\r\n\r\n%s", kText, extra.empty() ? FormatAutomationError("未知错误").c_str() : extra.c_str());
}

std::string CSpreadsheetExporter::EngineStartFailedText()
{
    return "表格引擎无法启动，所以无法导出工作簿。\n您可以尝试重新安装本软件来解决这个问题。";
}

std::string CSpreadsheetExporter::ChunkFileName(const std::string& fileName, int chunk)
{
    // For example, "out/plan.xlsx" with 2 gives "out/plan_2.xlsx". "out/.cfg" and "a.b/file" have
    // no extension in the file's own name, so they give "out/.cfg_2" and "a.b/file_2".
    const std::size_t slash = fileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind('.');
    const std::string suffix = "_" + std::to_string(chunk);
    // Only a dot inside the file's own name, after its first character, starts an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return fileName + suffix;
    return fileName.substr(0, dot) + suffix + fileName.substr(dot);
}

std::string CSpreadsheetExporter::WorkbookFileName(const std::string& fileName)
{
    // The case of the extension is ignored: "Plan.XLS" gives "Plan.xlsx", and "Plan" gives
    // "Plan.xlsx".
    const std::string lower = zem::ToLowerAscii(fileName);
    if (lower.ends_with(".xlsx"))
        return fileName;
    if (lower.ends_with(".xls"))
        return fileName.substr(0, fileName.size() - 4) + ".xlsx";
    return fileName + ".xlsx";
}

std::string CSpreadsheetExporter::IncompleteText(int tables)
{
    return zem::Format("有 %d 张课表导出不完整", tables);
}
