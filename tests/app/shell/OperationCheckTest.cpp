// Every operation that changes a task's plans or timetables, on three schools: after it the saved
// task, read back by the program's own reader, keeps every rule it kept before unless the
// operation's message names the rule broken; a plan's weekly count changes only by a plan edit;
// and what the operation said it did is what changed.
// The engine's support first: Qt's headers make a keyword of one of its names.
#include "support/OperationSchools.h"

#include "app/output/PageLayout.h"
#include "app/output/PrintSheet.h"
#include "app/output/TimetableExport.h"
#include "app/output/import/ReverseImport.h"
#include "app/shared/AdjustmentHistory.h"
#include "app/timetable/TableMoves.h"
#include "base/CellLayouts.h"
#include "base/ChangeCheck.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "base/Segment.h"
#include "base/TaskUndo.h"
#include "platform/Files.h"
#include "support/FakeAppServices.h"
#include "support/MessageRecorder.h"
#include "support/OperationTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Two days of lessons in use: Wednesday and Thursday, where the hand-made school keeps 张喆's
// 党团活动 and 初一(1)班's 劳动.
constexpr int kDayA = 2;
constexpr int kDayB = 3;

const Operation kMoveAndImportOperations[] = {
    {"day swap", false,
     [](OperationRun& run) {
         const CMoveResult result = SwapDays(run.task, kDayA, kDayB, run.entries);
         EXPECT_TRUE(result.saved) << result.refusal;
     },
     [](const OperationRun& run, CScheduleTask&) {
         EXPECT_EQ(NumberBefore(run.said, "节课交换了位置"),
                   ClassLessonsOnDay(run.before, kDayA) + ClassLessonsOnDay(run.before, kDayB));
     }},
    // Into the school itself, its timetables cleared first: every lesson fills a lesson its plan
    // already counts.
    {"reverse import into the open task", false,
     [](OperationRun& run) {
         FakeAppServices services;
         services.task = &run.task;
         CTablePageLayout layout;
         layout.Style = 0;
         layout.ShowSS = true;
         const std::string path = run.task.GetTaskInfo().GetTaskFolder() + "总课表.xlsx";
         ASSERT_TRUE(ExportMasterTimetable(&run.task, layout, TABLE_CLASS, path));
         std::unique_ptr<zem::import::CMasterSheet> sheet;
         std::string error;
         ASSERT_TRUE(zem::import::ReadMasterSheet(path, sheet, error)) << error;
         CTaskHelper helper(&run.task);
         helper.ClearTimetables(CTaskHelper::kClearAll, {});
         ASSERT_TRUE(helper.SaveTempTables());
         const zem::import::ReverseImportResult result = zem::import::ImportMasterSheet(run.task, *sheet, true);
         EXPECT_EQ(result.error, "");
     }},
    {"row shift", false,
     [](OperationRun& run) {
         const CMoveResult result = ShiftRow(run.task, {CRowShift::InsertFirst, 0}, run.entries);
         EXPECT_TRUE(result.saved || !result.refusal.empty()) << result.refusal;
     }},
};

// Said in the user's words, or, for a lesson on a no-lesson time, the lesson named as the big
// move's list names it: the lesson and its slot ("初一(1)班 历史(张喆) 第1周周三下午第1节（劳动）").
bool Said(const std::vector<std::string>& said, const ScheduleViolation& violation)
{
    if (Mentions(said, violation.said))
        return true;
    if (violation.check != kCheckFixedTime && violation.check != kCheckUnavailable)
        return false;
    const std::string& text = violation.said;
    const std::size_t at = text.find("排在");
    const std::size_t end = text.find("，", at);
    if (at == std::string::npos || end == std::string::npos)
        return false;
    std::string slot = text.substr(at + std::string("排在").size(), end - at - std::string("排在").size());
    slot = slot.substr(0, slot.find("（"));
    return Mentions(said, text.substr(0, at) + " " + slot + "（");
}

// One way the whole-school window shows the class timetables, read back into a copy of the school
// with its timetables or without them.
struct SheetVariant {
    int cells;
    bool selfStudy;
    bool fullNames;
    bool withTimetables;
};

// Every variant on a school of a few classes; on a larger one each cell layout once with the
// options taken in turn, so that the suite stays quick.
std::vector<SheetVariant> SheetVariants(const CScheduleTask& task)
{
    std::vector<SheetVariant> variants;
    for (int cells = 0; cells < zem::kCellLayoutCount; ++cells)
        for (const bool selfStudy : {true, false})
            for (const bool full : {true, false})
                for (const bool with : {false, true})
                    variants.push_back({cells, selfStudy, full, with});
    if (task.GetClassInfoList().GetCount() <= 10)
        return variants;
    std::vector<SheetVariant> some;
    for (int cells = 0; cells < zem::kCellLayoutCount; ++cells)
        some.push_back({cells, cells % 2 == 0, cells % 3 != 0, cells % 4 < 2});
    return some;
}

// The class timetables' lessons in halves, as the plans count them: a lesson of odd or even weeks is half.
int ClassLessonHalves(const CScheduleTask& task, bool selfStudy)
{
    int lessons = 0;
    const CSchoolStructure& week = task.GetSchoolStructure();
    for (const CClassInfo* cls : ObjectsInOrder<CClassInfo>(task.GetClassInfoList()))
        for (int day = 0; day < week.GetWeekDayCount(); ++day)
            for (int segment = 0; segment < zem::kSegmentCount; ++segment)
                for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section) {
                    const CCourseTableNode& cell = cls->GetTable(false).GetNode(day, segment, section);
                    if (!selfStudy && zem::IsSelfStudySegment(segment))
                        continue;
                    if (!cell.IsInterleave())
                        lessons += cell.data(1).HasCourse() ? 2 : 0;
                    else
                        lessons += (cell.data(1).HasCourse() ? 1 : 0) + (cell.data(2).HasCourse() ? 1 : 0);
                }
    return lessons;
}

// The school's master timetable in the variant, read back into a copy of the school: every plan and
// every class's weekly lessons of every subject kept, nothing made, each lesson of the sheet placed,
// found in place or named, and every rule broken said.
void ReverseImportVariant(OperationRun& run, const SheetVariant& variant)
{
    SCOPED_TRACE(std::string(zem::kCellLayouts[TABLE_CLASS][variant.cells].name) +
                 (variant.selfStudy ? ", with morning reading and self-study" : "") +
                 (variant.fullNames ? ", full names" : ", short names") +
                 (variant.withTimetables ? ", into the school with its timetables" : ", into the school cleared"));
    CTablePageLayout layout;
    layout.Style = 0;
    layout.ShowSS = variant.selfStudy;
    layout.ShowFullName = variant.fullNames;
    layout.SetCourseInfoFormat(variant.cells, TABLE_CLASS);
    // A copy beside the school's folder, gone with the variant.
    std::string school = run.task.GetTaskInfo().GetTaskFolder();
    school.pop_back();
    const struct Copy {
        std::string path;
        ~Copy() { zem::RemoveFolder(path); }
    } copy{school + ".副本/"};
    ASSERT_EQ(zem::CopyFolder(school, copy.path), 0);
    const std::string path = copy.path + "总课表.xlsx";
    ASSERT_TRUE(ExportMasterTimetable(&run.task, layout, TABLE_CLASS, path));
    std::unique_ptr<zem::import::CMasterSheet> sheet;
    std::string error;
    ASSERT_TRUE(zem::import::ReadMasterSheet(path, sheet, error)) << error;

    CScheduleTask task;
    const std::string taskFile = run.task.GetTaskInfo().GetTaskFile();
    ASSERT_TRUE(task.Open(copy.path + taskFile.substr(taskFile.rfind('/') + 1)));
    CTaskHelper helper(&task);
    helper.RestoreTempTables();
    if (!variant.withTimetables) {
        helper.ClearTimetables(CTaskHelper::kClearAll, {});
        ASSERT_TRUE(helper.SaveTempTables());
    }
    const ScheduleValidation rulesBefore = ValidateSchedule(task);
    const PlanCountSnapshot counts = CaptureCounts(task);
    std::vector<std::size_t> objects;
    for (const CZemObjectList* list : TaskObjectLists(task))
        objects.push_back(list->GetCount());
    std::vector<std::string> said;
    const auto result = zem::import::ImportMasterSheet(task, *sheet, true, [&](const std::string& line) { said.push_back(line); });
    ASSERT_EQ(result.error, "");
    said.push_back(zem::import::ReverseImportDoneText(result.tally, result.findings));

    const ScheduleValidation changed = CompareCounts(counts, task);
    EXPECT_TRUE(changed.IsClean()) << changed.Text();
    std::vector<std::size_t> objectsAfter;
    for (const CZemObjectList* list : TaskObjectLists(task))
        objectsAfter.push_back(list->GetCount());
    EXPECT_EQ(objectsAfter, objects);
    // Every lesson the sheet shows is placed, found in place or named.
    const int shown = ClassLessonHalves(run.task, variant.selfStudy);
    if (result.tally.refused == 0)
        EXPECT_EQ(result.tally.placed + result.tally.already, shown) << testing::PrintToString(said);
    else
        EXPECT_LT(result.tally.placed + result.tally.already, shown) << testing::PrintToString(said);
    if (variant.withTimetables) {
        const ScheduleValidation moved = CompareTimetables(run.task, task);
        EXPECT_TRUE(moved.IsClean()) << moved.Text();
    }
    // A sheet that shows the subjects gets every lesson back; one of teachers alone, on the hand-made
    // school whose teachers teach a class one subject each, too.
    if (zem::kCellLayouts[TABLE_CLASS][variant.cells].line1 == zem::CellPiece::Subject ||
        run.task.GetClassInfoList().GetCount() <= 10) {
        EXPECT_EQ(result.tally.refused, 0) << testing::PrintToString(said);
    }
    const ScheduleValidation broken = NewViolations(rulesBefore, ValidateSchedule(task, false, kAllTableChecks));
    for (const ScheduleViolation& violation : broken.Violations()) {
        EXPECT_EQ(violation.check & kRecordChecks, 0u) << "a record saved wrong: " << violation.text;
        EXPECT_TRUE(Said(said, violation)) << "broken and not said: " << violation.text << "\nsaid:\n"
                                           << testing::PrintToString(said);
    }
}

const Operation kLayoutImportOperations[] = {
    {"reverse import into the open task in every cell layout", false,
     [](OperationRun& run) {
         FakeAppServices services;
         services.task = &run.task;
         for (const SheetVariant& variant : SheetVariants(run.task))
             ReverseImportVariant(run, variant);
     }},
};

void TryOperation(const OperationSchool& school, const Operation& operation)
{
    SCOPED_TRACE(std::string(school.name) + ": " + operation.name);
    TempFolder folder;
    const std::string taskFile = school.write(folder.path());
    ASSERT_FALSE(taskFile.empty());

    CScheduleTask before;
    ASSERT_TRUE(before.Open(taskFile, TaskAccess::ReadOnly));
    const ScheduleValidation rulesBefore = ValidateSchedule(before);
    const PlanCountSnapshot counts = CaptureCounts(before);

    CScheduleTask task;
    ASSERT_TRUE(task.Open(taskFile));
    CTaskHelper(&task).RestoreTempTables();
    OperationRun run{task, before, {}, {}, {}};
    {
        MessageRecorder messages(zem::IDYES);
        operation.run(run);
        std::vector<std::string> said = messages.Texts();
        said.insert(said.end(), run.said.begin(), run.said.end());
        run.said = std::move(said);
    }

    CScheduleTask after;
    ASSERT_TRUE(after.Open(taskFile, TaskAccess::ReadOnly));
    // Every rule the change broke is in what it said, in the user's words.
    const ScheduleValidation broken =
        NewViolations(rulesBefore, ValidateSchedule(after, false, kAllTableChecks, run.standIns));
    for (const ScheduleViolation& violation : broken.Violations()) {
        EXPECT_TRUE(Said(run.said, violation))
            << "broken and not said: " << violation.text << "\n  " << violation.said << "\nsaid:\n"
            << testing::PrintToString(run.said);
        // No operation saves a record the check calls wrong, whatever it may keep of the rules.
        EXPECT_EQ(violation.check & kRecordChecks, 0u) << "a record saved wrong: " << violation.text;
    }
    if (!operation.editsPlans) {
        const ScheduleValidation changed = CompareCounts(counts, after);
        EXPECT_TRUE(changed.IsClean()) << changed.Text();
    }
    // A refused change leaves the task exactly as it was: its timetables and its plans' counts.
    if (Mentions(run.said, "已撤销")) {
        const ScheduleValidation moved = CompareTimetables(before, after);
        EXPECT_TRUE(moved.IsClean()) << moved.Text();
        const ScheduleValidation changed = CompareCounts(counts, after);
        EXPECT_TRUE(changed.IsClean()) << changed.Text();
    }
    // What is in memory is what was saved.
    const ScheduleValidation unsaved = CompareTimetables(task, after);
    EXPECT_TRUE(unsaved.IsClean()) << unsaved.Text();
    if (operation.compare)
        operation.compare(run, after);
}

}  // namespace

std::size_t OperationSchoolCount()
{
    static_assert(std::size(kOperationSchools) == kTableSchoolCount + 1);
    return kTableSchoolCount;
}

std::string OperationCaseName(const testing::TestParamInfo<std::tuple<std::size_t, const Operation*>>& info)
{
    std::string name =
        std::string(kOperationSchools[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param)->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(OperationCheck, SaysWhatItBrokeAndDidWhatItSaid)
{
    const auto [school, operation] = GetParam();
    TryOperation(kOperationSchools[school], *operation);
}

ZEM_OPERATION_ROWS(MovesAndImports, kMoveAndImportOperations);
ZEM_OPERATION_ROWS(ReverseImportLayouts, kLayoutImportOperations);
