// The forecast of a reverse import and the judgement of a sheet before it: the import run and put
// back, so that the preview says what the import will do, not what another reading guesses.
#include "app/output/import/ReverseImport.h"

#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"
#include "platform/Text.h"

namespace zem::import {

ReverseImportResult ForecastMasterImport(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                         const ForecastWatch& watch)
{
    CTaskUndo before(task);
    ReverseImportResult forecast;
    {
        CReverseImportSession session(task, sheet, checkConflicts, {}, false);
        bool more = session.Start();
        while (more) {
            // A stopped forecast skips the rows left and the check: its answer is no longer asked for.
            if (watch.stopping && watch.stopping()) {
                forecast.stopped = true;
                break;
            }
            more = session.ImportNextRow();
            if (watch.progress)
                watch.progress(session.RowsDone(), session.RowCount());
        }
        if (!forecast.stopped)
            forecast = session.Finish();
    }
    before.Restore();
    return forecast;
}

std::string MasterForecastText(const std::string& layout, const ReverseImportResult& forecast)
{
    std::string text = "单元格内容：" + layout + "\n";
    // What the import would end with: the limits or rules it would pass, and nothing done.
    if (!forecast.error.empty())
        return text + "不能开始反导入：\n" + forecast.error + "\n";
    text += forecast.made.IsEmpty() ? std::string("反导入不会在当前任务中新建班级、课程、教师、教室、教学计划和不排课时间\n")
                                    : "反导入将在当前任务中新建：\n" + forecast.made.Text();
    if (!forecast.left.empty()) {
        text += Format("以下 %zu 处不会导入：\n", forecast.left.size());
        for (const std::string& line : forecast.left)
            text += line + "\n";
    }
    text += "反导入后将" + ReverseImportTallyText(forecast.tally) + "\n";
    // The rules it would break and keep, as its end will list them.
    if (!forecast.findings.broken.IsClean())
        text += KeptImportText(forecast.findings) + "\n";
    return text;
}

MasterImportJudgement JudgeMasterImport(CScheduleTask& task, const CMasterSheet& read, const MasterPreview& previewed,
                                        bool checkConflicts, const ForecastWatch& watch)
{
    MasterImportJudgement judged;
    // Its tables of another kind left, as the import leaves them; its classes those of the rest.
    const CMasterSheet sheet = SheetForTask(task, read);
    MasterPreview preview = previewed;
    preview.classes = MasterClassNames(sheet);
    const CSchoolStructure& week = task.GetSchoolStructure();
    auto say = [&](const std::string& line) {
        if (!line.empty())
            judged.text += line + "\n";
    };
    // A sheet of another kind is said as what it is, before its rows are called classes.
    const std::string other = preview.classes.empty() ? std::string() : OtherMasterText(task, sheet, preview);
    if (!other.empty()) {
        say(MasterSheetNameText(preview));
        say(other);
        return judged;
    }
    say(MasterPreviewText(preview));
    const MasterVerdict verdict = JudgeMasterSheet(preview, week);
    say(MasterVerdictText(verdict));
    if (verdict == MasterVerdict::Differs || verdict == MasterVerdict::OtherDayOrder)
        say(MasterDifferenceText(preview, week));
    if (verdict != MasterVerdict::Matches)
        return judged;
    if (preview.classes.empty()) {
        say(OtherMasterText(task, sheet, preview));
        return judged;
    }
    say(MasterSelfStudyNote(preview, task));
    const MasterAdditions added = CountMasterAdditions(task, sheet);
    judged.forecast = ForecastMasterImport(task, sheet, checkConflicts, watch);
    if (judged.forecast.stopped) {
        judged.stopped = true;
        return judged;
    }
    judged.text += MasterForecastText(added.layout, judged.forecast);
    say(ShortNamesText(added));
    judged.ready = judged.forecast.error.empty();
    return judged;
}

}  // namespace zem::import
