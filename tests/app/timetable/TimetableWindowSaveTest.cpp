// A timetable window's save never writes a record the check calls wrong: a lesson a class's working
// table holds where its plan is not (as a fault elsewhere might leave it) is refused and named, and
// nothing is written; the window keeps its changes for the user to undo.
#include "support/BasicDataTestSupport.h"
#include "support/DataDialogTestSupport.h"

#include "app/timetable/TimetableWindowSave.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

namespace {

TEST(TimetableWindowSave, ARecordLeftWrongIsRefusedAndNothingIsWritten)
{
    SmallSchool school;
    CScheduleTask& task = school.Task();
    CCourseInfo* k1 = school.b.Course("k1", "c1", "s1", "t1", "1");
    for (const bool temp : {false, true})
        task.SetCourseNode(k1, "", temp, {0, 0, 0}, 0);
    SaveSchoolInFolder(task, school.folder.path());
    const std::string outputBefore = ReadRaw(task.GetTaskInfo().GetOutputFilePath());
    task.SetTableNode(&task.GetClass("c1")->GetTable(true), "k1", "", 0, {3, 0, 0}, 0);

    ScriptedMessages messages;
    bool wrote = false;
    EXPECT_FALSE(SaveTimetablesSayingWhatTheyBreak(
        task, [&wrote] { return wrote = true; }, "课表没有保存成功", "无法写入课表文件"));
    EXPECT_FALSE(wrote);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].rfind("这样保存会违反排课规则，没有保存：\n", 0), 0u) << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].find("第1周周四上午第1节有"), std::string::npos) << messages.Texts()[0];
    EXPECT_EQ(ReadRaw(task.GetTaskInfo().GetOutputFilePath()), outputBefore);
    // The window's change stays in its working table, unsaved.
    EXPECT_EQ(task.GetClass("c1")->GetTable(true).GetNode({3, 0, 0}).GetCourseId(0), "k1");
}

}  // namespace
