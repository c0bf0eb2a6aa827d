#pragma once
// A small school made by hand with what a class master timetable shows, and its master timetable
// exported as the whole-school window exports it.
#include "app/output/PageLayout.h"
#include "app/output/TimetableExport.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/BasicData.h"
#include "base/ScheduleTask.h"
#include "support/FakeAppServices.h"
#include "support/SchoolBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// A small school made by hand with what a class master timetable shows: short subject names, a
// teacher known by a short name, a combined class, an assisted lesson, an activity of a class, a
// slot the whole school keeps for an activity, morning reading, evening self-study and an odd/even
// pair; its lessons placed and committed in its folder.
class HandMadeSchool {
public:
    // `other`: another school of the same week, classes and subjects, whose teachers are others.
    explicit HandMadeSchool(bool other = false) : folder(other ? "other" : "")
    {
        CSchoolStructure& week = task.GetSchoolStructure();
        week.SetSectionNodeMaxCount(3, 1, true);
        week.SetSectionNodeMaxCount(4, 1, true);
        week.SetValue(kClosed, CTimeTable::kInvalid);
        week.RefreshData();
        task.GetActivities().AddActivity(kClosed, "班会");
        b.Subject("s1", "语文", "语");
        b.Subject("s2", "数学", "数");
        b.Subject("s3", "英语", "英");
        b.Subject("s4", "体育", "体");
        b.Subject("s5", "音乐", "音");
        b.Subject("s6", "美术", "美");
        b.Teacher("t1", other ? "林涛" : "刘强");
        b.Teacher("t2", other ? "李堃" : "孙丽");
        b.Teacher("t3", other ? "何静" : "赵琝");
        b.Teacher("t4", other ? "王玥" : "高原");
        b.Teacher("t5", other ? "蔡兰" : "马明", other ? "蔡" : "马");
        b.Teacher("t6", other ? "韦凤鹏" : "王芳");
        b.Class("c1", "初一(1)班");
        b.Class("c2", "初一(2)班");
        b.Class("c3", "初一(3)班");
        b.Room("r1", "实验室");
        b.Course("p1", "c1", "s1", "t6", "3");
        b.Course("p2", "c1", "s2", "t5", "2");
        b.Course("p3", "c1", "s4", "t1", "2");
        b.Course("q1", "c2", "s4", "t2", "2");
        b.Course("q2", "c2", "s2", "t5", "2", "r1");
        b.Course("w1", "c3", "s3", "t3", "2");
        b.Course("w2", "c3", "s5", "t2", "0.5");
        b.Course("w3", "c3", "s6", "t1", "0.5");
        b.SelfStudy("m1", "c1", "s3", "t3", COURSE_TYPE_MORNING_READING, "2");
        b.SelfStudy("m2", "c2", "s2", "t5", COURSE_TYPE_SELF_STUDY, "1");
        b.Combined("cc", {"p3", "q1"});
        b.Assistant("w1", {"t4"});
        b.FixedTime<CFixedTimeOfClass>(task.GetFixedTimeOfClassList(), "c1", "212,")
            ->GetActivities()
            .AddActivity(kLabour, "劳动");

        CTaskInfo& info = task.GetTaskInfo();
        info.SetTaskFolder(folder / "");
        info.SetTaskName("手工学校");
        EXPECT_TRUE(info.WriteToFile());
        EXPECT_TRUE(task.SaveInputData());
        task.ReadTempTables();
        CTaskHelper helper(&task);
        auto place = [&](const char* plan, std::initializer_list<tagTABLE_NODE> nodes, int half = 0,
                         const std::string& room = {}) {
            CCourseInfo* course = task.FindCourse(plan);
            for (const tagTABLE_NODE& node : nodes)
                EXPECT_TRUE(helper.PlaceCourseWithPartners(&task.GetClass(course->GetClassId())->GetTable(true), course,
                                                           room, node, half))
                    << plan << helper.GetText();
        };
        place("p1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        place("p2", {{0, 0, 1}, {3, 1, 0}});
        place("p3", {{1, 1, 0}, {3, 1, 1}});
        place("q2", {{0, 0, 0}, {2, 0, 1}}, 0, "r1");
        place("w1", {{0, 0, 2}, {4, 0, 0}});
        place("w2", {{2, 1, 1}}, 1);
        place("w3", {{2, 1, 1}}, 2);
        place("m1", {{0, 3, 0}, {1, 3, 0}});
        place("m2", {{2, 4, 0}});
        EXPECT_TRUE(helper.SaveTempTables());
    }

    // The class master timetable as the whole-school window exports it: across, short names,
    // morning reading and self-study shown unless `showSS` is false, the program's default; its
    // cells in the class cell layout `cells`.
    // `kind`: the teachers' or the rooms' master instead, its cells in that kind's layout `cells`.
    std::string Export(bool showSS = true, int cells = 0, TABLE_TYPE kind = TABLE_CLASS)
    {
        FakeAppServices services;
        services.task = &task;
        CTablePageLayout layout;
        layout.Style = 0;
        layout.ShowSS = showSS;
        layout.SetCourseInfoFormat(cells, kind);
        const std::string path = folder / "总课表.xlsx";
        EXPECT_TRUE(ExportMasterTimetable(&task, layout, kind, path));
        return path;
    }

    static constexpr tagTABLE_NODE kClosed{4, 1, 2};
    static constexpr tagTABLE_NODE kLabour{2, 1, 2};
    TempFolder folder;
    SchoolBuilder b;
    CScheduleTask& task = b.Task();
};

