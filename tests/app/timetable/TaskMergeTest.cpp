// The big move's merges on a generated school saved in a task folder: the school split by the test
// into two tasks by days, by segments and by grades, then merged, gives its timetables back; a
// refusal or a failed save leaves the task and its files as they were.
#include "support/FakeAppServices.h"
#include "support/GeneratedSchool.h"
#include "support/MessageRecorder.h"
#include "support/ModalScope.h"
#include "support/TaskSplit.h"
#include "support/TempFolder.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/timetable/TableMoveDlg.h"
#include "app/timetable/TaskMerge.h"
#include "base/ChangeCheck.h"
#include "base/ScheduleTask.h"
#include "base/TaskLimits.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gui/FileDialogs.h"
#include "testing/generator/SchoolGenerator.h"
#include "base/ScheduleValidator.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

class TaskMergeTest : public testing::Test {
protected:
    void SetUp() override
    {
        CScheduleTask::ResetAutoBackupStateForTesting();
        const std::unique_ptr<CScheduleTask> school = WriteFilledS12(Folder("S12"));
        // A fatal failure here stops the setup, and gtest then does not run the test body, so no
        // test runs against a missing school.
        ASSERT_TRUE(school);
        // The class grids of the whole school, which every full merge must give back.
        original = ClassGrids(*school);
        // The first half of the classes stands for a grade.
        const std::vector<CClassInfo*> classes = ObjectsInOrder<CClassInfo>(school->GetClassInfoList());
        // Integer division: with 7 classes, the first 3 form the grade and the other 4 are the
        // rest. The grade splits keep a class in the first part exactly when its name is in this
        // set.
        for (std::size_t i = 0; i < classes.size() / 2; ++i)
            firstGrade.insert(classes[i]->GetName());
        // The count per check of the whole school. ExpectTheSchoolBack compares a merged task
        // against these counts, so a merge may bring in no violation the school did not already
        // have.
        initial = ValidateSchedule(*school, false, kAllTableChecks);
    }

    // The subfolder path ends in a slash, so a file name can be appended directly, as in
    // Folder(name) + "S12.zem".
    std::string Folder(const std::string& name) const { return folder.path() + name + "/"; }

    // A copy of the school, changed by `change` and saved, opened as the test asks.
    std::unique_ptr<CScheduleTask> Part(const std::string& name, const std::function<void(CScheduleTask&)>& change,
                                        TaskAccess access)
    {
        // Copies the saved school folder, so each part starts from the whole school before
        // `change` narrows it.
        EXPECT_EQ(zem::CopyFolder(Folder("S12"), Folder(name)), 0);
        std::string bytes;
        EXPECT_TRUE(zem::ReadFileBytes(Folder(name) + "S12.zem", bytes));
        {
            // The change goes through a separate task that closes at the end of the block. The
            // returned task is then reopened from what was saved, with the access asked for.
            CScheduleTask task;
            EXPECT_TRUE(task.Open(Folder(name) + "S12.zem"));
            change(task);
            // Input and output data are both saved, because a split changes the school structure
            // as well as the lessons.
            EXPECT_TRUE(task.SaveInputData());
            EXPECT_TRUE(task.SaveOutputData());
        }
        // The functions here use EXPECT rather than ASSERT, because ASSERT can only return from a
        // void function. A failed step is reported, but a task is still returned.
        auto task = std::make_unique<CScheduleTask>();
        EXPECT_TRUE(task->Open(Folder(name) + "S12.zem", access));
        return task;
    }

    // A merged task counts as the school again when it has the same class grids and the same count
    // for every check, and no week-count violations. When countsAdded is set, each plan's week
    // count must also equal the lessons in its table. Last, the task must match itself reopened
    // from its file, so what was saved is what it holds.
    void ExpectTheSchoolBack(CScheduleTask& merged, bool countsAdded)
    {
        EXPECT_EQ(ClassGrids(merged), original);
        const ScheduleValidation after = ValidateSchedule(merged, false, kAllTableChecks);
        // Walks the powers of two from 1 up to kCheckMutexSubject, each one a single check flag.
        // Streaming `check` names the flag that differs.
        for (unsigned check = 1; check <= kCheckMutexSubject; check <<= 1) {
            if (check == kCheckWeekCount)
                continue;  // the parts' counts are what their lessons need, not the school's
            EXPECT_EQ(after.Count(static_cast<ScheduleCheck>(check)), initial.Count(static_cast<ScheduleCheck>(check)))
                << check;
        }
        // Skipped in the loop, the week-count check must still come out at zero.
        EXPECT_EQ(after.Count(kCheckWeekCount), 0);
        // Each part counted just its own lessons: the merge adds the counts up to what the plans
        // hold now.
        std::vector<CCourseInfo*> plans;
        merged.GetFullCourseList(plans);
        CTaskHelper helper(&merged);
        // For grade merges countsAdded is false and the loop runs over an empty vector, so no plan
        // is checked.
        for (CCourseInfo* plan : countsAdded ? plans : std::vector<CCourseInfo*>{})
            EXPECT_EQ(plan->GetWeekCount(), helper.GetWeekCount(&plan->GetTable(false))) << plan->GetId();
        EXPECT_TRUE(CompareWithReopened(merged, merged.GetTaskInfo().GetTaskFile()).IsClean());
    }

    // Keeps Monday and Tuesday (first) or the other days, each part counting just its lessons.
    static void SplitByDays(CScheduleTask& task, bool first)
    {
        // day % 7 < 2 keeps the first two days of every week. Day 8 gives 8 % 7 = 1, so it goes to
        // the first part, while day 9 gives 2 and goes to the rest.
        const auto byDays = [](const tagTABLE_NODE& node) { return node.day % 7 < 2; };
        KeepLessons(task, [&](const tagTABLE_NODE& node) { return byDays(node) == first; });
        for (int day = 0; day < zem::kDayCount; ++day)
            if (byDays({day, 0, 0}) != first)
                task.GetSchoolStructure().SetWeekDay(day, false);
        task.GetSchoolStructure().RefreshData();
        CountTheLessonsKept(task);
    }

    // Keeps the forenoon (first) or the other segments, each part counting just its lessons.
    static void SplitBySegments(CScheduleTask& task, bool first)
    {
        // Segment 0 is the forenoon. The first part keeps only segment 0, and the other part keeps
        // every other segment.
        const auto bySegments = [](const tagTABLE_NODE& node) { return node.segment == 0; };
        KeepLessons(task, [&](const tagTABLE_NODE& node) { return bySegments(node) == first; });
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            if (bySegments({0, segment, 0}) != first)
                task.GetSchoolStructure().SetSectionNodeMaxCount(segment, 0, false);
        task.GetSchoolStructure().ParseFromXMLData();
        CountTheLessonsKept(task);
    }

    TempFolder folder;
    // Each test points services.task at the open task before it merges.
    FakeAppServices services;
    std::map<std::string, std::string> original;
    std::set<std::string> firstGrade;
    ScheduleValidation initial;
    // One adjustment list is passed to every MergeTask call in a test.
    CAdjustmentEntryList entries;
};

// Each merge kind splits the school into part A, which keeps the first half and is opened
// ReadWrite, and part B, which keeps the rest and is opened ReadOnly. B is then merged into A.
TEST_F(TaskMergeTest, TheSchoolSplitAndMergedAgainGivesItsTimetablesBack)
{
    struct Case {
        MergeKind kind;
        std::function<void(CScheduleTask&, bool first)> split;  // keeps the first part or the rest
    };
    const Case cases[] = {
        {MergeKind::Days, SplitByDays},
        {MergeKind::Segments, SplitBySegments},
        {MergeKind::Classes,
         [&](CScheduleTask& task, bool first) {
             // std::set::count returns 1 or 0, so a class goes to the first part exactly when its
             // name is in firstGrade.
             KeepClasses(task, [&](const std::string& name) { return firstGrade.count(name) == (first ? 1u : 0u); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MergeName(c.kind));
        const std::string name = MergeName(c.kind);
        auto task = Part(name + "A", [&](CScheduleTask& t) { c.split(t, true); }, TaskAccess::ReadWrite);
        auto other = Part(name + "B", [&](CScheduleTask& t) { c.split(t, false); }, TaskAccess::ReadOnly);
        services.task = task.get();
        // If the split left the grids unchanged, getting them back after the merge would prove
        // nothing.
        ASSERT_NE(ClassGrids(*task), original);
        ScriptedMessages messages;
        const CMoveResult result = MergeTask(*task, *other, c.kind, entries);
        ASSERT_TRUE(result.saved) << result.refusal;
        EXPECT_GT(result.movedLessons, 0);
        // Week counts are added up only for day and segment merges, where each part recounted its
        // own lessons.
        ExpectTheSchoolBack(*task, c.kind != MergeKind::Classes);
        ASSERT_EQ(messages.Texts().size(), 1u);
        // find returning 0 requires the message to begin with the kind's name followed by the
        // fixed word, rather than merely contain them.
        EXPECT_EQ(messages.Texts()[0].find(name + "完成"), 0u) << messages.Texts()[0];
    }
}

// A merge names every rule it broke beyond the lessons on no-lesson times: the open task's rooms
// hold one lesson at a time, the days brought over share them.
TEST_F(TaskMergeTest, ADayMergeNamesTheRoomsItPutsOverTheirCapacity)
{
    // split(first) returns the change for one part. Only the first part, which becomes the open
    // task, gets a capacity of 1 on every room.
    const auto split = [](bool first) {
        return [first](CScheduleTask& task) {
            SplitByDays(task, first);
            for (CRoomInfo* room : ObjectsInOrder<CRoomInfo>(task.GetRoomInfoList()))
                if (first)
                    room->SetCapacity(1);
        };
    };
    auto task = Part("A", split(true), TaskAccess::ReadWrite);
    auto other = Part("B", split(false), TaskAccess::ReadOnly);
    services.task = task.get();
    // The violations the open part already has. NewViolations leaves only what the merge adds.
    const ScheduleValidation before = ValidateSchedule(*task, false, kAllTableChecks);
    ScriptedMessages messages;
    const CMoveResult result = MergeTask(*task, *other, MergeKind::Days, entries);
    ASSERT_TRUE(result.saved) << result.refusal;
    const ScheduleValidation broken = NewViolations(before, ValidateSchedule(*task, false, kAllTableChecks));
    const auto& found = broken.Violations();
    // ASSERT, because without any room-capacity violation the loop below would check nothing and
    // pass.
    ASSERT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const ScheduleViolation& v) { return v.check == kCheckRoomCapacity; }))
        << "the school shares no room on the days brought over";
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string said = messages.Texts()[0];
    EXPECT_EQ(said.find("列合并完成"), 0u) << said;
    EXPECT_NE(said.find("调整后以下课程违反了排课规则："), std::string::npos) << said;
    // The text of each room-capacity violation must appear in the message.
    for (const ScheduleViolation& violation : found) {
        if (violation.check == kCheckRoomCapacity) {
            EXPECT_NE(said.find(violation.said), std::string::npos) << violation.said << "\n" << said;
        }
    }
}

TEST_F(TaskMergeTest, ARefusedMergeSaysWhyAndChangesNothing)
{
    // Turns off day 1, so the other task's teaching time differs from the open task's.
    const auto days = [](CScheduleTask& task) {
        task.GetSchoolStructure().SetWeekDay(1, false);
        task.GetSchoolStructure().RefreshData();
    };
    // Appends a suffix to every class name, so a grade merge finds no class it already has.
    const auto renamed = [](CScheduleTask& task) {
        for (CClassInfo* cls : ObjectsInOrder<CClassInfo>(task.GetClassInfoList())) {
            cls->SetName(cls->GetName() + "乙");
            task.GetClassInfoList().Modify(cls);
        }
    };
    const auto teachersRenamed = [](CScheduleTask& task) {
        for (CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(task.GetTeacherInfoList())) {
            teacher->SetName(teacher->GetName() + "乙");
            task.GetTeacherInfoList().Modify(teacher);
        }
    };
    // The first three cases use unchanged copies, so their days, segments and classes all overlap
    // with the open task. When `whole` is false, only the beginning of the message is fixed,
    // because the teacher or room it names comes from the school.
    struct Case {
        MergeKind kind;
        std::function<void(CScheduleTask&)> other;
        const char* message;
        bool whole = true;  // else the message's beginning
    } cases[] = {
        {MergeKind::Days, [](CScheduleTask&) {}, "两个排课任务都使用第1周周一，列合并要求两个任务使用的日子不重复"},
        {MergeKind::Segments, [](CScheduleTask&) {}, "两个排课任务都使用上午的节次，行合并要求两个任务使用的节次不重复"},
        {MergeKind::Classes, [](CScheduleTask&) {}, "班级“高一(1)班”已在当前排课任务中，年级合并要求两个任务的班级不重复"},
        {MergeKind::Classes, [&](CScheduleTask& t) { renamed(t); days(t); },
         "两个排课任务的教学时间不同，年级合并要求两个任务的教学时间相同"},
        {MergeKind::Classes, renamed, "教师“", false},  // every teacher is busy at the same times
        // Teachers of their own, but the rooms of the open task, full at the same times.
        {MergeKind::Classes, [&](CScheduleTask& t) { renamed(t); teachersRenamed(t); }, "教室“", false},
    };
    // The open task is an unchanged copy, that is, the whole school.
    auto task = Part("open", [](CScheduleTask&) {}, TaskAccess::ReadWrite);
    services.task = task.get();
    // The raw bytes of the saved files, used to prove that a refusal writes nothing.
    const std::string input = ReadRaw(task->GetTaskInfo().GetInputFilePath());
    const std::string output = ReadRaw(task->GetTaskInfo().GetOutputFilePath());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets its own folder (other0, other1, and so on). SCOPED_TRACE shows the index
        // before the increment.
        auto other = Part("other" + std::to_string(n++), c.other, TaskAccess::ReadOnly);
        ScriptedMessages messages;
        const CMoveResult result = MergeTask(*task, *other, c.kind, entries);
        EXPECT_FALSE(result.saved);
        ASSERT_EQ(messages.Texts().size(), 1u);
        if (c.whole)
            EXPECT_EQ(messages.Texts()[0], c.message);
        else
            EXPECT_EQ(messages.Texts()[0].find(c.message), 0u) << messages.Texts()[0];
        EXPECT_EQ(ClassGrids(*task), original);
        EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetInputFilePath()), input);
        EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetOutputFilePath()), output);
    }

    // An other task of subjects the open one lacks would take it past its limit: refused first,
    // whatever the merge, naming the limit.
    std::size_t added = 0;
    // Renames every subject so none matches the open task's, then adds subjects up to the limit's
    // max. If the school has S subjects and the max is M, then added = S + (M − S) = M, and the
    // merged task would hold S + M subjects.
    auto crowded = Part("crowded",
                        [&](CScheduleTask& t) {
                            // Every subject of the other task named otherwise, and as many as it may hold.
                            for (CSubjectInfo* subject : ObjectsInOrder<CSubjectInfo>(t.GetSubjectInfoList())) {
                                subject->SetName(subject->GetName() + "乙");
                                t.GetSubjectInfoList().Modify(subject);
                                ++added;
                            }
                            while (static_cast<std::size_t>(t.GetSubjectInfoList().GetCount()) <
                                   GetTaskLimit(TaskObjectKind::Subject).max) {
                                auto* subject = new CSubjectInfo;
                                subject->SetId(NewGuidString());
                                subject->SetName("选修" + std::to_string(++added));
                                subject->SetShortName("选");
                                // Each new subject's index is the list's count before it is added.
                                subject->SetIndex(t.GetSubjectInfoList().GetCount());
                                t.GetSubjectInfoList().Add(subject);
                            }
                        },
                        TaskAccess::ReadOnly);
    ScriptedMessages messages;
    // The crowded task is not split, so a day merge would also clash on days. Getting only the
    // limit message shows the limit is checked first.
    const CMoveResult result = MergeTask(*task, *crowded, MergeKind::Days, entries);
    EXPECT_FALSE(result.saved);
    // The expected refusal for adding `added` subjects to the open task. It must be the only
    // message.
    const std::string limit = CheckTaskLimit(*task, TaskObjectKind::Subject, added);
    EXPECT_NE(limit.find("科目不能多于 1000 个"), std::string::npos) << limit;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{limit});
    EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetInputFilePath()), input);
    EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetOutputFilePath()), output);
}

// The other task's names as another office types them: each form is one name to the open task
// (zem::NameKey).
std::string BlankInside(const std::string& name, const char* blank)
{
    // Utf8CharLength gives the byte length of the first character, so the blank goes after that
    // character and not inside its bytes. "Anna" becomes "A", the blank, then "nna".
    const std::size_t first = zem::Utf8CharLength(name, 0);
    return name.substr(0, first) + blank + name.substr(first);
}

std::string FullWidth(const std::string& name)
{
    std::string out;
    // Printable ASCII other than space (0x21 to 0x7E) moves up by 0xFEE0, so 'A' (0x41) becomes
    // U+FF21. Space, and every byte of a multi-byte UTF-8 character, is copied unchanged, whether
    // char is signed or not.
    for (const char c : name)
        out += c > ' ' && c < 0x7F ? zem::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c + 0xFEE0))) : std::string(1, c);
    return out;
}

std::string UpperWithLineBreak(const std::string& name)
{
    std::string upper = name;
    // Only ASCII lowercase is raised, after which a line break goes after the first character:
    // "Anna" becomes "A\nNNA".
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return BlankInside(upper, "\n");
}

// `what` labels the form in traces, and `retype` maps a name to that form.
struct NameForm {
    const char* what;
    std::function<std::string(const std::string&)> retype;
};

const NameForm kNameForms[] = {
    {"U+3000", [](const std::string& name) { return BlankInside(name, "\u3000"); }},
    {"NBSP", [](const std::string& name) { return BlankInside(name, "\u00A0"); }},
    {"full width", FullWidth},
    {"case, line break", UpperWithLineBreak},
};

// Every object of the lists given renamed by the form.
void Retype(const NameForm& form, std::initializer_list<CZemObjectList*> lists)
{
    // Each renamed object is passed to Modify on its own list.
    for (CZemObjectList* list : lists)
        for (CZemObject* object : ObjectsInOrder<CZemObject>(*list)) {
            object->SetName(form.retype(object->GetName()));
            list->Modify(object);
        }
}

std::set<std::string> NamesOf(const CZemObjectList& list)
{
    std::set<std::string> names;
    for (const CZemObject* object : ObjectsInOrder<CZemObject>(list))
        names.insert(object->GetName());
    return names;
}

// A merge finds the other task's classes, teachers, subjects and rooms as names are read wherever
// they meet: typed otherwise, they are the school's, kept in the school's form, and a teacher busy
// at one slot is refused as when typed alike.
TEST_F(TaskMergeTest, TheOtherTasksNamesAreTheSchoolsHoweverTyped)
{
    {
        // A teacher and a room of Latin letters, for the full-width forms and the case.
        CScheduleTask school;
        // Renames the first teacher to "Anna" and the first room to "Lab A" in the saved school
        // itself, so every later Part copy has them. Only input data changes, so only it is saved.
        // `original` is then re-read with these names.
        ASSERT_TRUE(school.Open(Folder("S12") + "S12.zem"));
        CZemObject* teacher = ObjectsInOrder<CZemObject>(school.GetTeacherInfoList()).front();
        teacher->SetName("Anna");
        school.GetTeacherInfoList().Modify(teacher);
        CZemObject* room = ObjectsInOrder<CZemObject>(school.GetRoomInfoList()).front();
        room->SetName("Lab A");
        school.GetRoomInfoList().Modify(room);
        ASSERT_TRUE(school.SaveInputData());
        original = ClassGrids(school);
    }
    const auto splitByGrade = [this](CScheduleTask& task, bool first) {
        KeepClasses(task, [&](const std::string& name) { return firstGrade.count(name) == (first ? 1u : 0u); });
    };
    const std::pair<MergeKind, std::function<void(CScheduleTask&, bool)>> kinds[] = {
        {MergeKind::Days, SplitByDays}, {MergeKind::Segments, SplitBySegments}, {MergeKind::Classes, splitByGrade}};
    int n = 0;
    // Four forms times three kinds gives 12 merges, in folders A0 to A11 and B0 to B11.
    for (const NameForm& form : kNameForms)
        for (const auto& [kind, split] : kinds) {
            SCOPED_TRACE(std::string(form.what) + " " + MergeName(kind));
            const std::string name = std::to_string(n++);
            auto task = Part("A" + name, [&](CScheduleTask& t) { split(t, true); }, TaskAccess::ReadWrite);
            // The open part's teacher names. They must be the same after the merge, so each
            // retyped teacher was matched to an existing one, kept in the school's form, and not
            // added.
            const std::set<std::string> teachers = NamesOf(task->GetTeacherInfoList());
            auto other = Part("B" + name,
                              [&](CScheduleTask& t) {
                                  split(t, false);
                                  Retype(form, {&t.GetTeacherInfoList(), &t.GetSubjectInfoList(), &t.GetRoomInfoList()});
                                  // A grade merge brings classes of its own.
                                  if (kind != MergeKind::Classes)
                                      Retype(form, {&t.GetClassInfoList()});
                              },
                              TaskAccess::ReadOnly);
            services.task = task.get();
            ScriptedMessages messages;
            const CMoveResult result = MergeTask(*task, *other, kind, entries);
            ASSERT_TRUE(result.saved) << result.refusal;
            ExpectTheSchoolBack(*task, kind != MergeKind::Classes);
            EXPECT_EQ(NamesOf(task->GetTeacherInfoList()), teachers);
        }

    // The whole school as another grade: its teachers busy at the same slots, typed alike or not.
    auto task = Part("open", [](CScheduleTask&) {}, TaskAccess::ReadWrite);
    services.task = task.get();
    const auto otherGrade = [](CScheduleTask& t) {
        for (CClassInfo* cls : ObjectsInOrder<CClassInfo>(t.GetClassInfoList())) {
            cls->SetName(cls->GetName() + "乙");
            t.GetClassInfoList().Modify(cls);
        }
    };
    // The refusal given when the other grade's teachers are typed alike. Every retyped form must
    // give exactly this message, which names the teacher in the open task's form.
    std::string alike;
    {
        auto other = Part("alike", otherGrade, TaskAccess::ReadOnly);
        ScriptedMessages messages;
        EXPECT_FALSE(MergeTask(*task, *other, MergeKind::Classes, entries).saved);
        alike = messages.Texts().at(0);
        EXPECT_EQ(alike.find("教师“"), 0u) << alike;
    }
    for (const NameForm& form : kNameForms) {
        SCOPED_TRACE(form.what);
        // n continues after the 12 earlier merges, so these folders do not clash with the earlier
        // ones.
        auto other = Part(std::string("busy") + std::to_string(n++),
                          [&](CScheduleTask& t) {
                              otherGrade(t);
                              Retype(form, {&t.GetTeacherInfoList()});
                          },
                          TaskAccess::ReadOnly);
        ScriptedMessages messages;
        EXPECT_FALSE(MergeTask(*task, *other, MergeKind::Classes, entries).saved);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{alike});
        EXPECT_EQ(ClassGrids(*task), original);
    }

    // Two teachers of the other task that are one name to the open task: which is the school's
    // cannot be said.
    auto twins = Part("twins",
                      [&](CScheduleTask& t) {
                          otherGrade(t);
                          const auto teachers = ObjectsInOrder<CZemObject>(t.GetTeacherInfoList());
                          teachers[1]->SetName(BlankInside(teachers[0]->GetName(), "\u3000"));
                          t.GetTeacherInfoList().Modify(teachers[1]);
                      },
                      TaskAccess::ReadOnly);
    ScriptedMessages messages;
    EXPECT_FALSE(MergeTask(*task, *twins, MergeKind::Classes, entries).saved);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{TwinNamesText("教师", "Anna", "A\u3000nna")});
}

TEST_F(TaskMergeTest, AFailedSaveOfAMergePutsTheTaskAndItsFilesBack)
{
    const auto split = [this](bool first) {
        return [this, first](CScheduleTask& task) {
            KeepClasses(task, [&](const std::string& name) { return firstGrade.count(name) == (first ? 1u : 0u); });
        };
    };
    auto task = Part("A", split(true), TaskAccess::ReadWrite);
    auto other = Part("B", split(false), TaskAccess::ReadOnly);
    services.task = task.get();
    const std::string input = ReadRaw(task->GetTaskInfo().GetInputFilePath());
    const std::string output = ReadRaw(task->GetTaskInfo().GetOutputFilePath());
    const auto grids = ClassGrids(*task);
    const int classes = task->GetClassInfoList().GetCount();
    const int plans = task->GetCourseInfoList().GetCount();
    const std::string outputPath = task->GetTaskInfo().GetOutputFilePath();
    ScriptedMessages messages;
    // The hook fails writes to the output path with EACCES and lets every other path through (0).
    // The previous hook is restored at once after the merge.
    const zem::FileWriteFaultHook previous =
        zem::SetFileWriteFaultHook([outputPath](const std::string& path) { return path == outputPath ? EACCES : 0; });
    const CMoveResult result = MergeTask(*task, *other, MergeKind::Classes, entries);
    zem::SetFileWriteFaultHook(previous);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetInputFilePath()), input);
    EXPECT_EQ(ReadRaw(task->GetTaskInfo().GetOutputFilePath()), output);
    // The in-memory task must also be put back: its grids, its class count and its plan count.
    EXPECT_EQ(ClassGrids(*task), grids);
    EXPECT_EQ(task->GetClassInfoList().GetCount(), classes);
    EXPECT_EQ(task->GetCourseInfoList().GetCount(), plans);
    EXPECT_TRUE(CompareWithReopened(*task, task->GetTaskInfo().GetTaskFile()).IsClean());
    // No message may carry the success word after a failed save.
    for (const std::string& text : messages.Texts())
        EXPECT_EQ(text.find("完成"), std::string::npos) << text;
}

TEST_F(TaskMergeTest, TheDialogMergesTheTaskChosenAndRefusesTheOpenTaskItself)
{
    const auto split = [this](bool first) {
        return [this, first](CScheduleTask& task) {
            KeepClasses(task, [&](const std::string& name) { return firstGrade.count(name) == (first ? 1u : 0u); });
        };
    };
    auto task = Part("A", split(true), TaskAccess::ReadWrite);
    // B is only written to disk and closed at once, since the dialog opens it by path.
    Part("B", split(false), TaskAccess::ReadOnly).reset();
    services.task = task.get();
    // The first run chooses the open task's own file, which must be refused. The second chooses B,
    // which must merge.
    for (const std::string& chosen : {task->GetTaskInfo().GetTaskFile(), Folder("B") + "S12.zem"}) {
        SCOPED_TRACE(chosen);
        std::vector<zem::gui::FileDialogRequest> requests;
        // The hook records each request and answers with the chosen path without showing a dialog.
        const auto previous = zem::gui::SetFileDialogHook([&](const zem::gui::FileDialogRequest& request) {
            requests.push_back(request);
            return chosen;
        });
        CTableMoveDlg dialog(nullptr, std::string(ZEM_TEST_DATA_DIR) + "/../../resources/");
        ScriptedMessages messages;
        // Runs once the dialog is shown: it picks the grade merge and emits activated, which Qt's
        // setCurrentIndex does not emit, then clicks start.
        ModalScope scope([&](zem::gui::Dialog& shown) {
            auto* list = shown.Item<QComboBox>(CTableMoveDlg::IDC_OPERATION);
            list->setCurrentIndex(CTableMoveDlg::MoveMergeClasses);
            emit list->activated(CTableMoveDlg::MoveMergeClasses);
            QTest::mouseClick(shown.GetDlgItem(CTableMoveDlg::IDC_START), Qt::LeftButton);
        });
        dialog.DoModal();
        zem::gui::SetFileDialogHook(previous);
        // Exactly one file dialog is asked for in each run.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].title, "选择要年级合并的排课任务");
        ASSERT_EQ(messages.Texts().size(), 1u);
        if (chosen == task->GetTaskInfo().GetTaskFile())
            EXPECT_EQ(messages.Texts()[0], "不能和当前排课任务自己合并，请选择另一个排课任务");
        else
            EXPECT_EQ(messages.Texts()[0].find("年级合并完成"), 0u) << messages.Texts()[0];
    }
    // After both runs the task is the school again: the refusal changed nothing and the merge gave
    // the school back.
    ExpectTheSchoolBack(*task, false);
}

}  // namespace
