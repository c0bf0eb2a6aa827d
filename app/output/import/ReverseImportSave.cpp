// The end of an import: the task's rules asked, the import saved or undone whole, the closing
// message; and the whole import without a window, from the limits to the save.
#include "app/output/import/ReverseImport.h"

#include "app/shared/SaveFailure.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/shared/ObjectLists.h"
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

namespace {

// The lists MadeObjects names, in its order but for the no-lesson times.
std::vector<const CZemObjectList*> MadeLists(const CScheduleTask& task)
{
    return {&task.GetClassInfoList(), &task.GetSubjectInfoList(), &task.GetTeacherInfoList(),
            &task.GetRoomInfoList(),  &task.GetCourseInfoList(),  &task.GetSelfStudyInfoList()};
}

std::string NamesLine(const char* kind, const std::vector<std::string>& names)
{
    constexpr std::size_t kNamed = 20;
    if (names.empty())
        return {};
    std::string text = Format("%s %zu 个：", kind, names.size());
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        text += (i ? "、" : "") + names[i];
    if (names.size() > kNamed)
        text += Format("……另有 %zu 个", names.size() - kNamed);
    return text + "\n";
}

}  // namespace

std::string HalvesText(int halves)
{
    return CWeekCount(halves / 2, halves % 2 != 0).ToString();
}

bool MadeObjects::IsEmpty() const
{
    return classes.empty() && subjects.empty() && teachers.empty() && rooms.empty() && plans.empty() &&
           selfStudy.empty() && fixedTimes.empty();
}

std::string MadeObjects::Text() const
{
    return NamesLine("班级", classes) + NamesLine("课程", subjects) + NamesLine("教师", teachers) +
           NamesLine("教室", rooms) + NamesLine("教学计划", plans) + NamesLine("早读晚自习计划", selfStudy) +
           NamesLine("班级不排课时间", fixedTimes);
}

CReverseImportCheck::CReverseImportCheck(CScheduleTask& task)
    : m_task(task), m_check(task, false, CChangeCheck::Plans::KeptOrNewSubjects), m_undo(task)
{
    for (const CZemObjectList* list : MadeLists(task)) {
        std::set<std::string>& ids = m_ids.emplace_back();
        for (const auto& [id, object] : *list)
            ids.insert(id);
    }
}

MadeObjects CReverseImportCheck::Made() const
{
    MadeObjects made;
    std::vector<std::string>* names[] = {&made.classes, &made.subjects, &made.teachers,
                                         &made.rooms,   &made.plans,    &made.selfStudy};
    const std::vector<const CZemObjectList*> lists = MadeLists(m_task);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::vector<CZemObject*> ordered;
        MapToOrderedList(*lists[i], ordered);
        for (const CZemObject* object : ordered)
            if (!m_ids[i].count(object->GetId()))
                names[i]->push_back(i < 4 ? object->GetName()
                                          : m_task.GetCourseDesc(static_cast<const CCourseInfo*>(object)));
    }
    return made;
}

ChangeFindings CReverseImportCheck::Finish()
{
    ChangeFindings findings = m_check.FindingsInWorkingTables();
    if (Refuses(findings))
        m_undo.Restore();
    return findings;
}

std::string ReverseImportTallyText(const ReverseImportTally& tally)
{
    std::string text = "放入课表 " + HalvesText(tally.placed) + " 节课";
    if (tally.already > 0)
        text += "，" + HalvesText(tally.already) + " 节课已在课表中";
    text += Format("，没有导入 %d 处", tally.refused);
    if (tally.refused > 0)
        text += "（原因见反导入日志）";
    text += "；教学计划中还有 " + HalvesText(tally.unplaced) + " 节课没有排入课表";
    if (!tally.tablesLeft.empty())
        text += Format("；工作表中另有 %zu 张课表没有导入（见反导入日志）", tally.tablesLeft.size());
    return text;
}

std::string ReverseImportDoneText(const ReverseImportTally& tally, const ChangeFindings& findings, const MadeObjects& made)
{
    // A sheet read in part says so first: the office may have meant the whole of it.
    std::string text = std::string(tally.tablesLeft.empty() ? "反导入完成" : "反导入完成，只导入了工作表中的一部分") +
                       "\n\n" + ReverseImportTallyText(tally);
    if (!made.IsEmpty())
        text += "\n\n反导入新建了：\n" + made.Text();
    if (findings.broken.IsClean())
        return text;
    return text + "\n\n" + KeptImportText(findings);
}

CReverseImportSession::CReverseImportSession(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                             std::function<void(const std::string& line)> log, bool save)
    : m_task(task), m_sheet(SheetForTask(task, sheet)), m_checkConflicts(checkConflicts), m_log(std::move(log)),
      m_save(save)
{
}

CReverseImportSession::~CReverseImportSession() = default;

bool CReverseImportSession::Start()
{
    // Refused before anything changes: a task over the limits would not open again.
    m_result.error = CheckMasterLimits(m_task, CountMasterAdditions(m_task, m_sheet));
    if (!m_result.error.empty())
        return false;
    CTaskHelper(&m_task).RestoreTempTables();
    m_check = std::make_unique<CReverseImportCheck>(m_task);
    m_importer = std::make_unique<CReverseImporter>(m_task, m_sheet, m_checkConflicts);
    m_importer->log = m_log;
    m_rows = m_sheet.ClassRows();
    return true;
}

bool CReverseImportSession::ImportNextRow()
{
    if (!m_importer || m_next >= m_rows.size())
        return false;
    const MasterClassRow& row = m_rows[m_next++];
    m_importer->ImportClassRow(row.name, row.cells, row.row);
    ++m_result.classes;
    return m_next < m_rows.size();
}

ReverseImportResult CReverseImportSession::Finish()
{
    if (!m_importer)
        return m_result;
    m_importer->Finish();
    m_result.lessons = m_importer->PlacedLessons();
    m_result.conflicts = m_importer->Conflicts();
    m_result.tally = m_importer->Tally();
    m_result.left = m_importer->Left();
    std::vector<std::string> fixedTimes = m_importer->MadeFixedTimes();
    // Asked with the importer gone: a refusal puts other objects in the task's lists.
    m_importer.reset();
    m_result.findings = m_check->Finish();
    if (CReverseImportCheck::Refuses(m_result.findings)) {
        m_result.lessons = 0;
        // A forecast has undone nothing the user saw: it says only what the import would break.
        m_result.error = m_save ? RefusedImportText(m_result.findings)
                                : "这样导入会违反排课规则：\n" + m_result.findings.Said();
        return m_result;
    }
    m_result.made = m_check->Made();
    m_result.made.fixedTimes = std::move(fixedTimes);
    if (!m_save)
        return m_result;
    m_result.error = SaveReverseImport(m_task);
    // Nothing the user is told was not saved stays in memory for a later save to write.
    if (!m_result.error.empty()) {
        m_check->PutBack();
        m_result.lessons = 0;
        m_result.made = {};
    }
    return m_result;
}

ReverseImportResult ImportMasterSheet(CScheduleTask& task, const CMasterSheet& sheet, bool checkConflicts,
                                      const std::function<void(const std::string& line)>& log)
{
    CReverseImportSession session(task, sheet, checkConflicts, log);
    if (!session.Start())
        return session.Finish();
    while (session.ImportNextRow()) {
    }
    return session.Finish();
}

}  // namespace zem::import
