// The day swap of the big move on a generated school saved in a task folder: the lessons of two days
// change places in every timetable, swapping back gives the files back byte for byte, a refusal or
// a failed save leaves the files as they were; on a small school, what a move says about the lessons
// it moved.
#include "support/BasicDataTestSupport.h"
#include "support/FakeAppServices.h"
#include "support/GeneratedSchool.h"
#include "support/ScreenTestSupport.h"
#include "support/TempFolder.h"
#include "app/timetable/ShiftRowDlg.h"
#include "app/timetable/SwapDaysDlg.h"
#include "app/timetable/TableMoveDlg.h"
#include "app/timetable/TableMoves.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "testing/generator/SchoolGenerator.h"
#include "base/ScheduleValidator.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lessons on fixed no-lesson times of the days, as "<lesson> <time>", each once whoever's fixed
// times they break.
std::multiset<std::string> OnFixedTimes(CScheduleTask& task, const ScheduleValidation& validation,
                                        const std::set<int>& days)
{
    // The pattern takes the plan id (group 1), the time text (group 2) and the first number of the
    // bracketed triple (group 3), which is compared with the wanted days; violation text that does
    // not match is skipped.
    static const std::regex kLine(R"(^plan (\S+) .* at (.+) \((\d+)/\d+/\d+\), ([a-z ]+): )");
    // Entries are kept unique by the whole matched prefix, so violations reported with an
    // identical prefix add their lesson only once.
    std::set<std::string> seen;
    std::multiset<std::string> lessons;
    for (const ScheduleViolation& violation : validation.Violations()) {
        std::smatch match;
        // The conditions run in order: the search must succeed before match[3] is read, and the
        // day test comes before the insert, so only lessons on the wanted days are recorded in
        // seen.
        if (violation.check != kCheckFixedTime || !std::regex_search(violation.text, match, kLine) ||
            !days.count(std::stoi(match[3].str())) || !seen.insert(match[0].str()).second)
            continue;
        const CCourseInfo* plan = task.FindCourse(match[1].str());
        // Each entry is "<course description> <time text>", the same form Listed produces from a
        // move's notes, so the two multisets can be compared directly.
        lessons.insert(task.GetCourseDesc(plan) + " " + match[2].str());
    }
    return lessons;
}

// The lessons a move's message lists as now on fixed no-lesson times.
std::multiset<std::string> Listed(const CMoveResult& result)
{
    std::multiset<std::string> lessons;
    // Each note keeps only the text before the full-width opening bracket, dropping the reason. A
    // note without that bracket is kept whole, because find returns npos and substr(0, npos) takes
    // the entire string.
    for (const std::string& note : result.onClosedTimes)
        lessons.insert(note.substr(0, note.find("（")));
    return lessons;
}

// Each test starts from a freshly written filled S12 school in its own temporary folder. It is
// opened as a task that the fake services point at, and the raw bytes of its input and output
// files are kept for FilesAsBefore.
class TableMovesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The static auto-backup state is reset before each open so that nothing from an earlier
        // test carries into this one.
        CScheduleTask::ResetAutoBackupStateForTesting();
        const std::string where = folder.path() + "S12/";
        ASSERT_TRUE(WriteFilledS12(where));  // it lets go of the folder at once
        task = std::make_unique<CScheduleTask>();
        taskFile = where + "S12.zem";
        ASSERT_TRUE(task->Open(taskFile));
        services.task = task.get();
        // The bytes are read after Open. FilesAsBefore therefore compares against the files as
        // opened, unless a test refreshes input after its own save.
        input = ReadRaw(task->GetTaskInfo().GetInputFilePath());
        output = ReadRaw(task->GetTaskInfo().GetOutputFilePath());
    }

    // The files as they were but for the stamp that pairs them, which every save renews.
    bool FilesAsBefore() const
    {
        // Both files must match once their pair stamps are removed. A save renews the stamp even
        // when nothing else changes, so a raw byte comparison would fail after any save.
        return Unstamped(ReadRaw(task->GetTaskInfo().GetInputFilePath())) == Unstamped(input) &&
               Unstamped(ReadRaw(task->GetTaskInfo().GetOutputFilePath())) == Unstamped(output);
    }
    static std::string Unstamped(const std::string& bytes)
    {
        // Removes every ` pair="..."` attribute. The regex is rebuilt on each call.
        return std::regex_replace(bytes, std::regex(" pair=\"[^\"]*\""), "");
    }
    // The course of every slot of a day in a table, segment by segment.
    std::vector<std::string> Day(const CCourseTable& table, int day) const
    {
        // Cells run segment by segment, then section by section, each as "<course id of
        // data(1)>/<course id of data(2)>". FirstTeacher and the insert test take "/" as a slot
        // with no course.
        std::vector<std::string> cells;
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section) {
                const CCourseTableNode& cell = table.GetNode(day, segment, section);
                cells.push_back(cell.data(1).GetCourseId() + "/" + cell.data(2).GetCourseId());
            }
        return cells;
    }
    CClassInfo* FirstClass() const { return ObjectsInOrder<CClassInfo>(task->GetClassInfoList()).front(); }
    // Returns the first teacher with any nonempty cell in the regular table on any day, so the
    // teacher comparisons see real lessons. It returns nullptr when there is none, which the swap
    // test asserts against.
    CTeacherInfo* FirstTeacher() const
    {
        for (CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(task->GetTeacherInfoList()))
            for (int day = 0; day < zem::kDayCount; ++day)
                for (const std::string& cell : Day(teacher->GetTable(false), day))
                    if (cell != "/")
                        return teacher;
        return nullptr;
    }

    TempFolder folder;
    FakeAppServices services;
    std::unique_ptr<CScheduleTask> task;
    std::string taskFile;
    std::string input;
    std::string output;
    // Every move receives this list. The failed-save tests require it to stay empty.
    CAdjustmentEntryList entries;
};

TEST_F(TableMovesTest, SwappingTwoDaysMovesEveryTimetableAndSwappingBackGivesTheFilesBack)
{
    // The filled school breaks some rules already: a swap must break none more, but for the fixed
    // no-lesson times, which stay where they are: the lessons now on them are those it lists.
    const ScheduleValidation initial = ValidateSchedule(*task, false);
    // The cases cover day 0 as the first and as the second day, and pairs given in either order.
    // Each case starts from the files the previous case restored by swapping back.
    struct Case {
        int a;
        int b;
    } cases[] = {{1, 3}, {0, 1}, {3, 0}};
    for (const Case& c : cases) {
        // The trace packs the pair into one number: {1, 3} shows 13, {0, 1} shows 1 and {3, 0}
        // shows 30.
        SCOPED_TRACE(c.a * 10 + c.b);
        CClassInfo* cls = FirstClass();
        CTeacherInfo* teacher = FirstTeacher();
        ASSERT_TRUE(teacher);
        // These snapshots are taken before the swap: the class's days a and b and the teacher's
        // day a.
        const auto classA = Day(cls->GetTable(false), c.a);
        const auto classB = Day(cls->GetTable(false), c.b);
        const auto teacherA = Day(teacher->GetTable(false), c.a);
        ScriptedMessages messages;
        const CMoveResult result = SwapDays(*task, c.a, c.b, entries);
        ASSERT_TRUE(result.saved) << result.refusal;
        EXPECT_GT(result.movedLessons, 0);
        EXPECT_EQ(Day(cls->GetTable(false), c.b), classA);
        EXPECT_EQ(Day(cls->GetTable(false), c.a), classB);
        // The table for true must move with the one for false, so both views of the class stay
        // alike.
        EXPECT_EQ(Day(cls->GetTable(true), c.b), classA);
        EXPECT_EQ(Day(teacher->GetTable(false), c.b), teacherA);
        const ScheduleValidation after = ValidateSchedule(*task, false);
        // Walks each single-bit check flag from 1 up to kCheckMutexSubject by doubling. The
        // fixed-time check is skipped because swapped lessons may land on fixed no-lesson times
        // that stay in place.
        for (unsigned check = 1; check <= kCheckMutexSubject; check <<= 1) {
            if (check == kCheckFixedTime)
                continue;
            EXPECT_EQ(after.Count(static_cast<ScheduleCheck>(check)), initial.Count(static_cast<ScheduleCheck>(check)))
                << check;
        }
        // The days not swapped must keep exactly the fixed-time lessons they had before.
        std::set<int> others;
        for (int day = 0; day < zem::kDayCount; ++day)
            if (day != c.a && day != c.b)
                others.insert(day);
        // On the two swapped days, the lessons now on fixed no-lesson times must be exactly those
        // the result lists, each counted as often.
        EXPECT_EQ(OnFixedTimes(*task, after, {c.a, c.b}), Listed(result));
        EXPECT_EQ(OnFixedTimes(*task, after, others), OnFixedTimes(*task, initial, others));
        // Reopening the saved task must give the same state as the one in memory.
        EXPECT_TRUE(CompareWithReopened(*task, taskFile).IsClean());
        // A real swap must change the files even with the stamps removed.
        EXPECT_FALSE(FilesAsBefore());
        ASSERT_EQ(messages.Texts().size(), 1u);
        // The single message must begin with the swap's completion text (position 0) and, per the
        // loop below, contain every note.
        EXPECT_EQ(messages.Texts()[0].find("列交换完成"), 0u) << messages.Texts()[0];
        for (const std::string& note : result.onClosedTimes)
            EXPECT_NE(messages.Texts()[0].find(note), std::string::npos) << note;

        // Swapping b back with a must give the original bytes, apart from stamps, before the next
        // case runs.
        ASSERT_TRUE(SwapDays(*task, c.b, c.a, entries).saved);
        EXPECT_TRUE(FilesAsBefore());
        EXPECT_EQ(Day(cls->GetTable(false), c.a), classA);
    }
}

TEST_F(TableMovesTest, ARefusedSwapSaysWhyAndChangesNothing)
{
    // The cases are: the same day twice, a day past the end (12) and a negative day (-1), then a
    // swap that would move a lesson onto a period the target day keeps fixed.
    struct Case {
        int a;
        int b;
        const char* message;
    } cases[] = {{3, 3, "请选择不同的两天"}, {1, 12, "请选择课表中使用的两天"}, {-1, 2, "请选择课表中使用的两天"},
                   // Friday's last afternoon period is the school's cleaning, which stays where it is.
                   {2, 4, "高一(1)班 第1周周三下午第4节的课无法移到第1周周五下午第4节：这一节是全校大扫除"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedMessages messages;
        // Day 3 serves as a witness slot: it is the chosen day in the first case and untouched by
        // the others, yet no case may change it.
        const std::vector<std::string> before = Day(FirstClass()->GetTable(false), 3);
        const CMoveResult result = SwapDays(*task, c.a, c.b, entries);
        EXPECT_FALSE(result.saved);
        // The refusal text and the only message shown must both equal the case's text exactly.
        EXPECT_EQ(result.refusal, c.message);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Day(FirstClass()->GetTable(false), 3), before);
        EXPECT_TRUE(FilesAsBefore());
    }
}

TEST_F(TableMovesTest, AFailedSaveOfTheTimetablesPutsTheFilesBackAndSaysNoSuccess)
{
    const std::string outputPath = task->GetTaskInfo().GetOutputFilePath();
    const std::vector<std::string> before = Day(FirstClass()->GetTable(false), 1);
    ScriptedMessages messages;
    // The hook fails writes to the output path with EACCES and lets every other path through. The
    // input file can therefore be written while the output save fails, which forces a rollback of
    // both.
    const zem::FileWriteFaultHook previous =
        zem::SetFileWriteFaultHook([outputPath](const std::string& path) { return path == outputPath ? EACCES : 0; });
    const CMoveResult result = SwapDays(*task, 1, 3, entries);
    // The previous hook is put back at once so that later writes in this test are not failed.
    zem::SetFileWriteFaultHook(previous);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(FilesAsBefore());
    // The in-memory table must be rolled back as well as the files, and no adjustment entry may be
    // recorded.
    EXPECT_EQ(Day(FirstClass()->GetTable(false), 1), before);
    EXPECT_TRUE(entries.empty());
    // One message says it: the files put back, and why the save failed.
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(messages.Texts().back().find("已恢复"), std::string::npos) << messages.Texts().back();
    EXPECT_NE(messages.Texts().back().find(outputPath), std::string::npos) << messages.Texts().back();
    // No message may contain the completion text, and only the last one may name the output path.
    // The address comparison picks out the last element.
    for (const zem::MessageRequest& message : messages.messages) {
        EXPECT_EQ(message.text.find("完成"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find(outputPath) != std::string::npos, &message == &messages.messages.back())
            << message.text;
    }
}

// The lessons of a segment of a day, section by section.
std::vector<std::string> Segment(const CCourseTable& table, int day, int segment)
{
    // Same cell form as Day, limited to one segment of one day.
    std::vector<std::string> cells;
    for (int section = 0; section < zem::kSectionCount; ++section) {
        const CCourseTableNode& cell = table.GetNode(day, segment, section);
        cells.push_back(cell.data(1).GetCourseId() + "/" + cell.data(2).GetCourseId());
    }
    return cells;
}

TEST_F(TableMovesTest, ShiftingABoundaryMovesItsPeriodAndShiftingBackGivesTheFilesBack)
{
    // Fixed no-class times go with their periods: every check counts.
    const ScheduleValidation initial = ValidateSchedule(*task, false, kAllTableChecks);
    const CSchoolStructure& week = task->GetSchoolStructure();
    const int forenoon = week.GetSectionNodeMaxCount(0);
    const int afternoon = week.GetSectionNodeMaxCount(1);
    // At least two forenoon periods are needed so that moving one still leaves one. The afternoon
    // must be below kSectionCount so it can gain one.
    ASSERT_GE(forenoon, 2);
    ASSERT_LT(afternoon, zem::kSectionCount);
    task->GetSchoolStructure().GetCustomPeriodNameList().Add(0, forenoon - 1, "午前");
    ASSERT_TRUE(task->SaveInputData());
    input = ReadRaw(task->GetTaskInfo().GetInputFilePath());
    struct Case {
        CRowShift there;
        CRowShift back;
        int forenoonAfter;
        int afternoonAfter;
    } cases[] = {{{CRowShift::BoundaryForward, 0}, {CRowShift::BoundaryBack, 0}, forenoon - 1, afternoon + 1},
                 {{CRowShift::BoundaryBack, 0}, {CRowShift::BoundaryForward, 0}, forenoon + 1, afternoon - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.there.kind);
        CClassInfo* cls = FirstClass();
        CTeacherInfo* teacher = FirstTeacher();
        // The class is sampled on day 0 and the teacher on day 1, so the shift is seen on more
        // than one day.
        const std::vector<std::string> classForenoon = Segment(cls->GetTable(false), 0, 0);
        const std::vector<std::string> classAfternoon = Segment(cls->GetTable(false), 0, 1);
        const std::vector<std::string> teacherForenoon = Segment(teacher->GetTable(false), 1, 0);
        const std::vector<std::string> teacherAfternoon = Segment(teacher->GetTable(false), 1, 1);
        ScriptedMessages messages;
        const CMoveResult result = ShiftRow(*task, c.there, entries);
        ASSERT_TRUE(result.saved) << result.refusal;
        EXPECT_EQ(week.GetSectionNodeMaxCount(0), c.forenoonAfter);
        EXPECT_EQ(week.GetSectionNodeMaxCount(1), c.afternoonAfter);
        // Forward: the forenoon's last period opens the afternoon; back: the afternoon's first
        // closes the forenoon. Its lessons and its name go with it.
        if (c.there.kind == CRowShift::BoundaryForward) {
            // With forenoon = 4, for example, the old forenoon index 3 becomes afternoon index 0,
            // and the old afternoon index 0 moves to index 1.
            EXPECT_EQ(Segment(cls->GetTable(false), 0, 1)[0], classForenoon[forenoon - 1]);
            EXPECT_EQ(Segment(cls->GetTable(false), 0, 1)[1], classAfternoon[0]);
            EXPECT_EQ(Segment(teacher->GetTable(false), 1, 1)[0], teacherForenoon[forenoon - 1]);
            EXPECT_EQ(week.GetPeriodName(1, 0, false), "午前");
        } else {
            // After Back, the forenoon gains index forenoon, which holds the old afternoon index
            // 0. The rest of the afternoon moves up by one.
            EXPECT_EQ(Segment(cls->GetTable(false), 0, 0)[forenoon], classAfternoon[0]);
            EXPECT_EQ(Segment(cls->GetTable(false), 0, 1)[0], classAfternoon[1]);
            EXPECT_EQ(Segment(teacher->GetTable(false), 1, 0)[forenoon], teacherAfternoon[0]);
        }
        const ScheduleValidation after = ValidateSchedule(*task, false, kAllTableChecks);
        for (unsigned check = 1; check <= kCheckMutexSubject; check <<= 1)
            EXPECT_EQ(after.Count(static_cast<ScheduleCheck>(check)), initial.Count(static_cast<ScheduleCheck>(check)))
                << check;
        EXPECT_TRUE(CompareWithReopened(*task, taskFile).IsClean());
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].find("行平移完成"), 0u) << messages.Texts()[0];

        // Shifting back must restore the files, apart from stamps, for the next case.
        ASSERT_TRUE(ShiftRow(*task, c.back, entries).saved);
        EXPECT_TRUE(FilesAsBefore());
    }
}

TEST_F(TableMovesTest, AnInsertedPeriodIsEmptyAndTheLaterOnesMoveDown)
{
    const int afternoon = task->GetSchoolStructure().GetSectionNodeMaxCount(1);
    CClassInfo* cls = FirstClass();
    const std::vector<std::string> before = Segment(cls->GetTable(false), 2, 1);
    ScriptedMessages messages;
    // InsertFirst on segment 1 adds an empty period at the head of the afternoon and moves the
    // others down. With 4 periods, for example, old indices 0..3 become 1..4.
    ASSERT_TRUE(ShiftRow(*task, {CRowShift::InsertFirst, 1}, entries).saved);
    const CSchoolStructure& week = task->GetSchoolStructure();
    EXPECT_EQ(week.GetSectionNodeMaxCount(1), afternoon + 1);
    const std::vector<std::string> after = Segment(cls->GetTable(false), 2, 1);
    EXPECT_EQ(after[0], "/");
    for (int section = 0; section < afternoon; ++section)
        EXPECT_EQ(after[static_cast<std::size_t>(section + 1)], before[static_cast<std::size_t>(section)]) << section;
    // The new slot must count as a usable period, not just an empty cell.
    EXPECT_TRUE(week.IsValid(2, 1, 0));
    EXPECT_TRUE(CompareWithReopened(*task, taskFile).IsClean());

    // InsertLast appends after the afternoon's current last period. With afternoon = 4, the count
    // goes from 5 to 6 and the new empty slot is index 5.
    ASSERT_TRUE(ShiftRow(*task, {CRowShift::InsertLast, 1}, entries).saved);
    EXPECT_EQ(week.GetSectionNodeMaxCount(1), afternoon + 2);
    EXPECT_EQ(Segment(cls->GetTable(false), 2, 1)[static_cast<std::size_t>(afternoon + 1)], "/");
    EXPECT_TRUE(week.IsValid(2, 1, afternoon + 1));
    // Each successful shift shows exactly one message, so two shifts give two.
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(messages.Texts()[1].find("行平移完成：在下午最后1节后增加1节"), 0u) << messages.Texts()[1];
}

TEST_F(TableMovesTest, ARefusedShiftSaysWhyAndChangesNothing)
{
    struct Case {
        int segment;
        int count;  // the segment's periods, set in memory first
        CRowShift shift;
        const char* message;
    } cases[] = {{1, 6, {CRowShift::InsertLast, 1}, "下午最多只能有 6 节课，不能再增加"},
                 {0, 1, {CRowShift::BoundaryForward, 0}, "上午只有 1 节课，不能把它移走"},
                 {2, 0, {CRowShift::BoundaryBack, 1}, "晚上没有节次可以移动"},
                 {1, 6, {CRowShift::BoundaryForward, 0}, "下午最多只能有 6 节课，不能再增加"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CSchoolStructure& week = task->GetSchoolStructure();
        // kept is the structure before the in-memory change and set is the structure after it. A
        // refused shift must leave the counts as in set, and week is reset to kept at the end so
        // each case starts from the original.
        const CSchoolStructure kept = week;
        week.SetSectionNodeMaxCount(c.segment, c.count, false);
        const CSchoolStructure set = week;
        ScriptedMessages messages;
        const CMoveResult result = ShiftRow(*task, c.shift, entries);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            EXPECT_EQ(week.GetSectionNodeMaxCount(segment), set.GetSectionNodeMaxCount(segment));
        // The in-memory count change was never saved, so the files must be as opened.
        EXPECT_TRUE(FilesAsBefore());
        week = kept;
    }
}

TEST_F(TableMovesTest, AFailedSaveOfAShiftPutsTheTaskAndItsFilesBack)
{
    const std::string outputPath = task->GetTaskInfo().GetOutputFilePath();
    const std::vector<std::string> before = Segment(FirstClass()->GetTable(false), 0, 1);
    const int forenoon = task->GetSchoolStructure().GetSectionNodeMaxCount(0);
    ScriptedMessages messages;
    const zem::FileWriteFaultHook previous =
        zem::SetFileWriteFaultHook([outputPath](const std::string& path) { return path == outputPath ? EACCES : 0; });
    // Inserts a period at the head of the afternoon while every write to the output file fails.
    const CMoveResult result = ShiftRow(*task, {CRowShift::InsertFirst, 1}, entries);
    zem::SetFileWriteFaultHook(previous);
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(FilesAsBefore());
    EXPECT_EQ(Segment(FirstClass()->GetTable(false), 0, 1), before);
    // Beyond the files, the school's structure and the tables in memory must be rolled back. The
    // comparison with a reopened task confirms that the memory and the files agree.
    EXPECT_EQ(task->GetSchoolStructure().GetSectionNodeMaxCount(0), forenoon);
    EXPECT_TRUE(CompareWithReopened(*task, taskFile).IsClean());
    EXPECT_TRUE(entries.empty());
    for (const std::string& text : messages.Texts())
        EXPECT_EQ(text.find("完成"), std::string::npos) << text;
}

TEST_F(TableMovesTest, TheDialogShiftsTheRowChosenInItsInputs)
{
    const int forenoon = task->GetSchoolStructure().GetSectionNodeMaxCount(0);
    CTableMoveDlg dialog(nullptr, std::string(ZEM_TEST_DATA_DIR) + "/../../resources/");
    ScriptedMessages messages;
    // The callback runs for each modal dialog shown. For the main dialog it picks the shift-row
    // operation and clicks start, which opens the inputs dialog handled below. activated is
    // emitted by hand because setCurrentIndex alone does not emit it.
    ModalScope scope([&](zem::gui::Dialog& shown) {
        if (&shown == &dialog) {
            auto* list = shown.Item<QComboBox>(CTableMoveDlg::IDC_OPERATION);
            list->setCurrentIndex(CTableMoveDlg::MoveShiftRow);
            emit list->activated(CTableMoveDlg::MoveShiftRow);
            QTest::mouseClick(shown.GetDlgItem(CTableMoveDlg::IDC_START), Qt::LeftButton);
            return;
        }
        auto* inputs = dynamic_cast<CShiftRowDlg*>(&shown);
        ASSERT_NE(inputs, nullptr);
        inputs->Item<QComboBox>(CShiftRowDlg::IDC_SHIFT)->setCurrentIndex(4);
        SaveScreenshot(inputs, "table_move_shift_row_inputs");
        // Accepting the inputs runs the shift before DoModal returns.
        inputs->SendCommand(zem::IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(task->GetSchoolStructure().GetSectionNodeMaxCount(0), forenoon + 1);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].find("行平移完成：在上午第1节前增加1节"), 0u) << messages.Texts()[0];
}

TEST_F(TableMovesTest, TheDialogSwapsTheTwoDaysChosenInItsInputs)
{
    const auto mondayBefore = Day(FirstClass()->GetTable(false), 0);
    CTableMoveDlg dialog(nullptr, std::string(ZEM_TEST_DATA_DIR) + "/../../resources/");
    ScriptedMessages messages;
    ModalScope scope([&](zem::gui::Dialog& shown) {
        if (&shown == &dialog) {
            // Start is clicked without changing the operation, so the default operation opens the
            // swap-days inputs asserted below.
            QTest::mouseClick(shown.GetDlgItem(CTableMoveDlg::IDC_START), Qt::LeftButton);
            return;
        }
        auto* inputs = dynamic_cast<CSwapDaysDlg*>(&shown);
        ASSERT_NE(inputs, nullptr);
        auto* second = inputs->Item<QComboBox>(CSwapDaysDlg::IDC_DAY_B);
        second->setCurrentIndex(2);
        SaveScreenshot(inputs, "table_move_swap_days_inputs");
        inputs->SendCommand(zem::IDOK);
    });
    // The move runs off the window's thread: meanwhile its button says so, and what it tells the
    // user comes on the window's thread.
    std::string busyCaption;
    bool toldOnWindowThread = false;
    const std::thread::id windowThread = std::this_thread::get_id();
    // recorded is declared before it is assigned so that the lambda holds a reference to it. By
    // the time any message arrives, recorded holds the previous hook, and each request is
    // forwarded to it.
    zem::MessageHook recorded;
    recorded = zem::SetMessageHook([&](const zem::MessageRequest& request) {
        // The caption is read each time a message is shown, so the values kept are those of the
        // last message.
        busyCaption = dialog.GetDlgItemText(CTableMoveDlg::IDC_START);
        toldOnWindowThread = std::this_thread::get_id() == windowThread;
        SaveScreenshot(&dialog, "table_move_busy");
        return recorded(request);
    });
    dialog.DoModal();
    // Puts back the hook that was set before this test replaced it.
    zem::SetMessageHook(recorded);
    EXPECT_EQ(Day(FirstClass()->GetTable(false), 2), mondayBefore);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].find("列交换完成"), 0u) << messages.Texts()[0];
    EXPECT_EQ(busyCaption, "正在大挪移，请稍候……");
    EXPECT_TRUE(toldOnWindowThread);
    // Once the move has finished, the button must show its normal caption again.
    EXPECT_EQ(dialog.GetDlgItemText(CTableMoveDlg::IDC_START), "开始大挪移(&S)");
}

}  // namespace

namespace {

void PlaceBoth(SchoolBuilder& b, CCourseInfo* plan, const tagTABLE_NODE& node)
{
    // Places the plan at the same node in both tables (false and true) so the two views agree.
    for (const bool temp : {false, true})
        b.Task().SetCourseNode(plan, "", temp, node, 0);
}

// 张三 teaches 语文 to 初一(1)班 on Monday's first period, 王五 数学 to 初一(2)班 on its second and
// 李四 数学 to 初一(1)班 on its third; 张三 may not teach on Wednesday's first period, and the
// 数学组 of 王五 not on its second.
void BuildSmallMoves(SmallSchool& school)
{
    school.b.Group("g2", "数学组", {"t3"});
    CScheduleTask& task = school.b.Task();
    // Sets the teacher and group fixed times with the strings the comment above describes.
    school.b.FixedTime<CFixedTimeOfTeacher>(task.GetFixedTimeOfTeacherList(), "t1", "200,");
    school.b.FixedTime<CFixedTimeOfTeacherGroup>(task.GetFixedTimeOfTeacherGroupList(), "g2", "201,");
    // All three lessons sit on day 0, forenoon, sections 0, 1 and 2; day 2 has none.
    PlaceBoth(school.b, school.b.Course("k1", "c1", "s1", "t1", "1"), {0, 0, 0});
    PlaceBoth(school.b, school.b.Course("k2", "c2", "s2", "t3", "1"), {0, 0, 1});
    PlaceBoth(school.b, school.b.Course("k3", "c1", "s2", "t2", "2"), {0, 0, 2});
}

class SmallMovesTest : public testing::Test {
protected:
    void SetUp() override
    {
        CScheduleTask::ResetAutoBackupStateForTesting();
        BuildSmallMoves(school);
    }

    void Place(CCourseInfo* plan, const tagTABLE_NODE& node) { PlaceBoth(school.b, plan, node); }

    SmallSchool school;
    CAdjustmentEntryList entries;
};

// A lesson swapped onto a fixed no-lesson time of its teacher or of the teacher's group is said
// as one on its class's is; the lesson on a free slot is not.
TEST_F(SmallMovesTest, ASwapSaysTheLessonsNowOnTheirTeachersClosedTimes)
{
    // The swap runs on the task as reopened from its saved files, not on the built one.
    CScheduleTask& task = school.Reopen();
    ScriptedMessages messages;
    const CMoveResult result = SwapDays(task, 0, 2, entries);
    ASSERT_TRUE(result.saved) << result.refusal;
    // All three lessons move from day 0 to day 2, and nothing comes back because day 2 was empty.
    EXPECT_EQ(result.movedLessons, 3);
    const tagTABLE_NODE first{2, 0, 0};
    const tagTABLE_NODE second{2, 0, 1};
    // Each note is "<class> <lesson> <time>" followed by a bracketed reason. The third lesson
    // lands on a free slot and is not listed.
    const std::vector<std::string> closed = {"初一(1)班 语文(张三) " + task.GetTimeNodeDesc(&first) + "（张三不排课）",
                                             "初一(2)班 数学(王五) " + task.GetTimeNodeDesc(&second) + "（王五不排课）"};
    EXPECT_EQ(result.onClosedTimes, closed);
    ASSERT_EQ(messages.Texts().size(), 1u);
    // The whole message is checked exactly: the completion line, the count, then the notes in
    // order.
    EXPECT_EQ(messages.Texts()[0], "列交换完成：第1周周一和第1周周三的 3 节课交换了位置\n\n下列 2 节课现在排在不排课的时间上：\n" +
                                       closed[0] + "\n" + closed[1]);
}

// A fixed no-lesson time with an activity on it (劳动, 党团活动, 教研活动) is as closed as one
// without: 数学 of 初一(1)班 by 李四 swapped onto Wednesday's third period is said whoever's fixed
// time it is, by the school's label of the time where it has one, beside the two lessons said
// without labels.
TEST(SmallMovesLabels, ASwapSaysTheLessonsNowOnLabelledFixedTimes)
{
    const tagTABLE_NODE third{2, 0, 2};
    struct Case {
        const char* what;
        std::function<CFixedTimeOfObject*(SchoolBuilder&)> add;
        const char* whose;
        // For the two kinds marked false, the expected reason names the owner even when a label is
        // set.
        bool labelled = true;  // the kind keeps its activities in the task's file
    } cases[] = {
        {"class", [](SchoolBuilder& b) { return b.FixedTime<CFixedTimeOfClass>(b.Task().GetFixedTimeOfClassList(), "c1", "202,"); },
         "班级"},
        {"teacher",
         [](SchoolBuilder& b) { return b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t2", "202,"); },
         "李四"},
        {"group",
         [](SchoolBuilder& b) {
             b.Group("g3", "初一组", {"t2"});
             return b.FixedTime<CFixedTimeOfTeacherGroup>(b.Task().GetFixedTimeOfTeacherGroupList(), "g3", "202,");
         },
         "李四"},
        {"subject",
         [](SchoolBuilder& b) { return b.FixedTime<CFixedTimeOfSubject>(b.Task().GetFixedTimeOfSubjectList(), "s2", "202,"); },
         "数学", false},
        {"plan",
         [](SchoolBuilder& b) { return b.FixedTime<CFixedTimeOfCourse>(b.Task().GetFixedTimeOfCourseList(), "k3", "202,"); },
         "教学计划", false},
    };
    for (const Case& c : cases) {
        // Each kind runs once without a label and once with one. An empty label adds no activity.
        for (const char* label : {"", "党团活动"}) {
            SCOPED_TRACE(std::string(c.what) + " " + label);
            // Each run builds a new school so that the fixed times of one case do not reach
            // another.
            CScheduleTask::ResetAutoBackupStateForTesting();
            SmallSchool school;
            BuildSmallMoves(school);
            CFixedTimeOfObject* fixed = c.add(school.b);
            if (*label)
                fixed->GetActivities().AddActivity(third, label);
            CScheduleTask& task = school.Reopen();
            ScriptedMessages messages;
            CAdjustmentEntryList entries;
            const CMoveResult result = SwapDays(task, 0, 2, entries);
            ASSERT_TRUE(result.saved) << result.refusal;
            // The reason is the label when one is set and the kind keeps it; otherwise it is the
            // owner followed by the no-lesson wording.
            const std::string line = "初一(1)班 数学(李四) " + task.GetTimeNodeDesc(&third) + "（" +
                                     (*label && c.labelled ? std::string(label) : std::string(c.whose) + "不排课") +
                                     "）";
            // Three notes are expected: the two lessons from BuildSmallMoves plus the one swapped
            // onto third.
            ASSERT_EQ(result.onClosedTimes.size(), 3u);
            EXPECT_EQ(std::count(result.onClosedTimes.begin(), result.onClosedTimes.end(), line), 1) << line;
            ASSERT_EQ(messages.Texts().size(), 1u);
            EXPECT_NE(messages.Texts()[0].find("下列 3 节课现在排在不排课的时间上：") , std::string::npos)
                << messages.Texts()[0];
            EXPECT_NE(messages.Texts()[0].find(line), std::string::npos) << messages.Texts()[0];
            // The validator must also count exactly three fixed-time violations on the swapped
            // task.
            EXPECT_EQ(ValidateSchedule(task).Count(kCheckFixedTime), 3u) << ValidateSchedule(task).Text();
        }
    }
}

// A row shift counts the lessons that changed period, not every lesson of the segments it touches.
TEST_F(SmallMovesTest, AShiftCountsTheLessonsThatChangedPeriod)
{
    const int forenoon = school.b.Task().GetSchoolStructure().GetSectionNodeMaxCount(0);
    // Requires more than three forenoon periods so the forenoon's last period is none of sections
    // 0..2.
    ASSERT_GT(forenoon, 3);
    // The added lesson sits on day 1's last forenoon period, the only lesson the forward shift
    // moves.
    Place(school.b.Course("k4", "c2", "s1", "t2", "1"), {1, 0, forenoon - 1});
    CScheduleTask& task = school.Reopen();
    ScriptedMessages messages;
    // The day-0 lessons stay on their periods and the afternoon holds no lessons, so only the
    // lesson on the moved period counts.
    const CMoveResult result = ShiftRow(task, {CRowShift::BoundaryForward, 0}, entries);
    ASSERT_TRUE(result.saved) << result.refusal;
    EXPECT_EQ(result.movedLessons, 1);
    // The moved lesson now opens day 1's afternoon.
    EXPECT_EQ(task.GetClass("c2")->GetTable(false).GetNode(1, 1, 0).data(1).GetCourseId(), "k4");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"行平移完成：把上午最后1节移到下午第1节，1 节课随之移动"});
}

}  // namespace
