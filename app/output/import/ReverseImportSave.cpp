// The end of an import: the task's rules asked, the import saved or undone whole, the closing
// message; and the whole import without a window, from the limits to the save.
#include "app/output/import/ReverseImport.h"

#include "app/shared/SaveFailure.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"

namespace zem::import {

std::string SaveReverseImport(CScheduleTask& task)
{
    // One pair: the timetables name the plans. The task's own notices of the failure (the file, the
    // reason, the backup) become the one message's reason instead of messages of their own.
    std::string reason;
    if (SaveHoldingNotices([&] { return CTaskHelper(&task).SaveInputAndTempTables(); }, reason))
        return {};
    return std::string(kReverseImportSaveFailed) + "\n\n" + (reason.empty() ? kCheckTaskFolderReason : reason);
}

CReverseImportCheck::CReverseImportCheck(CScheduleTask& task)
    : m_check(task, false, CChangeCheck::Plans::KeptWhereTheyStay), m_undo(task)
{
}

ChangeFindings CReverseImportCheck::Finish()
{
    ChangeFindings findings = m_check.FindingsInWorkingTables();
    if (Refuses(findings))
        m_undo.Restore();
    return findings;
}

std::string ReverseImportDoneText(const ReverseImportTally& tally, const ChangeFindings& findings)
{
    std::string text = Format("反导入完成\n\n放入课表 %d 节课", tally.placed);
    if (tally.already > 0)
        text += Format("，%d 节课已在课表中", tally.already);
    text += Format("，没有导入 %d 节课", tally.refused);
    if (tally.refused > 0)
        text += "（原因见反导入日志）";
    text += Format("；教学计划中还有 %d 节课没有排入课表", tally.unplaced);
    if (findings.broken.IsClean())
        return text;
    return text + "\n\n" + KeptImportText(findings);
}

ReverseImportResult ImportMasterSheet(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                      const std::function<void(const std::string& line)>& log)
{
    ReverseImportResult result;
    // Refused before anything changes: a task over the limits would not open again.
    result.error = CheckMasterLimits(task, CountMasterAdditions(task, sheet));
    if (!result.error.empty())
        return result;
    CTaskHelper(&task).RestoreTempTables();
    CReverseImportCheck check(task);
    {
        CReverseImporter importer(task, sheet, checkConflicts);
        importer.log = log;
        for (const MasterClassRow& row : sheet.ClassRows()) {
            importer.ImportClassRow(row.name, row.cells);
            ++result.classes;
        }
        importer.Finish();
        result.lessons = importer.PlacedLessons();
        result.conflicts = importer.Conflicts();
        result.tally = importer.Tally();
    }
    // Asked with the importer gone: a refusal puts other objects in the task's lists.
    result.findings = check.Finish();
    if (CReverseImportCheck::Refuses(result.findings)) {
        result.lessons = 0;
        result.error = RefusedImportText(result.findings);
        return result;
    }
    result.error = SaveReverseImport(task);
    return result;
}

}  // namespace zem::import
