// A school from nothing to its timetables, as an office builds it through the program's windows:
// the new task, the teaching time, classes, courses and teachers added in batches, the plans, the
// automatic run and its report; then the program quits and reopens the task by itself.
#include "support/DataDialogTestSupport.h"
#include "support/JourneyTestSupport.h"

#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/controls/TimeSlotPickerDlg.h"
#include "app/data/AddPlanDlg.h"
#include "app/data/BatchAddClassDlg.h"
#include "app/data/BatchAddCourseDlg.h"
#include "app/data/BatchAddTeacherDlg.h"
#include "app/data/CombineClassListPage.h"
#include "app/data/CoursePresetPage.h"
#include "app/data/FixedTimePages.h"
#include "app/data/MutexPages.h"
#include "app/data/ObjectListPages.h"
#include "app/data/PlanListPage.h"
#include "app/data/SelfStudyListPage.h"
#include "app/data/TeachingTimeDlg.h"
#include "app/shell/AutoScheduleDlg.h"
#include "app/shell/AutoScheduleReportDlg.h"
#include "app/shell/AutoScheduleStartDlg.h"
#include "app/shell/NewTaskDlg.h"
#include "app/timetable/WeekTimetableDlg.h"
#include "platform/gui/ItemList.h"
#include "platform/gui/ReportList.h"
#include "base/ScheduleValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using zem::gui::Dialog;

// Typed as the new task's name. It also names the task's folder under the documents folder and the
// .zem file inside it, and the caption must end with it once the task reopens.
const std::string kTaskName = "2026学年第一学期";

// Twenty-four teachers, pasted as the office's list holds them: a name a line, some with the
// characters of names that GBK's common set lacks.
const std::vector<std::string> kTeachers = {
    "王喆", "李堃", "张玥", "陈瑋", "刘琝", "杨洋", "赵敏", "黄磊", "周芳", "吴强", "徐静", "孙涛",
    "胡军", "朱丽", "高峰", "林娜", "何勇", "郭婷", "马超", "罗兰", "梁宇", "宋佳", "郑浩", "谢琳",
};

// The week of every class: course, lessons, teacher of the class's pair (classes 2k and 2k+1
// share their teachers).
struct PlanOfClass {
    // Typed into the week-count box as text through SetDlgItemText, so it is kept as a string.
    const char* course;
    // Lessons a week for the class, typed as text into the week-count box.
    const char* count;
    // Index into kTeachers of the teacher of classes 0 and 1. Class k gets firstTeacher + k / 2,
    // so each course uses six teachers in a row. Across the four courses that covers indices 0 to
    // 23, every teacher once.
    int firstTeacher;
};
// Sixteen lessons a week per class (5 + 5 + 4 + 2). For example, English for class 7 goes to
// teacher 12 + 7 / 2 = 15.
const PlanOfClass kPlans[] = {{"语文", "5", 0}, {"数学", "5", 6}, {"英语", "4", 12}, {"体育", "2", 18}};

// Every lesson of every class's timetable, as "class day segment section plan" lines.
std::string ClassTables(CScheduleTask& task)
{
    // Rows follow the order of the class list and then day, segment and section. Two calls on the
    // same task give equal text only when every lesson sits in the same place with the same plan
    // id.
    std::string text;
    // Rows are keyed by the class's name rather than its id, which keeps the text readable in a
    // failure message.
    for (const auto& [id, object] : task.GetClassInfoList()) {
        const CCourseTable& table = task.GetClass(id)->GetTable(false);
        for (int day = 0; day < zem::kDayCount; ++day)
            for (int segment = 0; segment < zem::kSegmentCount; ++segment)
                for (int section = 0; section < zem::kSectionCount; ++section)
                    if (table.IsUsed(day, segment, section))
                        text += zem::Format("%s %d %d %d %s\n", object->GetName().c_str(), day, segment, section,
                                            table.GetNode(day, segment, section).data(1).GetCourseId().c_str());
    }
    // Empty when no class has a lesson.
    return text;
}

// Picks the combo box's entry of that text as the user does.
void Choose(QComboBox* box, const std::string& text)
{
    // findText returns -1 when no entry matches. The ASSERT then ends only this helper, so the
    // caller goes on unless it checks for failures.
    const int index = box->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    // setCurrentIndex alone does not emit activated. Qt emits that signal only for user choices,
    // so the dialogs' handlers for it would never run.
    box->setCurrentIndex(index);
    // Emitted by hand so the dialog reacts as if the user had picked the entry.
    emit box->activated(index);
}

// Drives a whole school's set-up through the program's windows. Each step queues expected dialogs
// with Expect and then clicks what opens them.
class NewSchoolJourney : public Journey {
protected:
    // Ends in a slash. The dialog's folder box shows the path without one, which is why the check
    // below appends it.
    std::string TaskFolder() const { return Documents() + "我的排课任务/" + kTaskName + "/"; }

    // Registers the two dialogs in the order they must appear, then waits. The teaching-time
    // dialog opens on its own once the new task is confirmed.
    void NewTask(CMainDlg& main)
    {
        Expect<CNewTaskDlg>("new task", [this](CNewTaskDlg& d) {
            QLineEdit* name = d.Item<QLineEdit>(CNewTaskDlg::IDC_NAME);
            // Cleared first so the typed name replaces whatever the dialog suggests instead of
            // adding to it.
            name->clear();
            TypeText(name, kTaskName);
            EXPECT_EQ(d.GetDlgItemText(CNewTaskDlg::IDC_FOLDER) + "/", TaskFolder());
            SaveScreenshot(&d, "journey_new_task");
            Click(d, zem::IDOK);
        });
        // The new task asks for its teaching time by itself.
        Expect<CTeachingTimeDlg>("teaching time", [](CTeachingTimeDlg& d) {
            // Ticks the first five days and unticks the rest. It clicks only where the state
            // differs and skips boxes the dialog hides.
            for (int day = 0; day < zem::kDayCount; ++day) {
                QCheckBox* box = d.Item<QCheckBox>(CTeachingTimeDlg::IDC_DAY_FIRST + day);
                if (box->isVisible() && box->isChecked() != (day < 5))
                    box->click();
            }
            const int sections[zem::kSegmentCount] = {4, 3, 0, 0, 1};  // forenoon, afternoon, evening, reading, self-study
            // The combo index is used as the number of sections.
            for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
                QComboBox* box = d.Item<QComboBox>(CTeachingTimeDlg::IDC_SECTIONS_FIRST + segment);
                box->setCurrentIndex(sections[segment]);
                emit box->activated(sections[segment]);
            }
            // Five days of 4 + 3 sections make 5 × 7 = 35, and one self-study section a day makes
            // 5. The summary line must show both.
            EXPECT_EQ(d.GetSummaryText(), "两周课时数 35 晚自习 5");
            SaveScreenshot(&d, "journey_teaching_time");
            Click(d, zem::IDOK);
            // OK stores the times but leaves the dialog open, so it is closed by hand.
            EXPECT_FALSE(d.IsModified());
            d.close();
        });
        // Until keeps polling, because the new task is offered by the main window itself rather
        // than by a click.
        ASSERT_TRUE(Until([&] { return StepsDone(); })) << "the new task was not offered by itself";
        ASSERT_TRUE(CAppContext::Get()->HasTask());
        // A newly created task lands on page 1.
        EXPECT_EQ(main.GetPagePanel()->GetCurrentPage(), 1);
        SaveScreenshot(&main, "journey_task_created");
    }

    // Opens the page of the tool-box entry; `work` fills it, then it is saved and closed.
    template <class Page>
    void OnPage(CMainDlg& main, int code, const std::string& picture, std::function<void(Page&)> work)
    {
        // The handler is stored and run only when the page opens during ClickTool, so work and
        // picture are copied into it.
        Expect<Page>(picture, [work, picture](Page& page) {
            work(page);
            // Every page is saved before it closes. A page left modified would ask a question no
            // script answers.
            Click(page, CListBaseDlg::IDC_SAVE);
            EXPECT_FALSE(page.IsModified()) << picture;
            SaveScreenshot(&page, picture);
            page.close();
            EXPECT_TRUE(page.IsEnded()) << picture;
        });
        // Opens the page through its entry in the tool box. The Expect above must be queued before
        // this click.
        ClickTool(main, code);
        // Fails when the page, or a dialog it was expected to open, never appeared.
        ASSERT_TRUE(StepsDone()) << picture;
    }

    void BasicData(CMainDlg& main)
    {
        // A class page without classes offers the batch add by itself.
        OnPage<CClassListPage>(main, 9, "journey_classes", [this](CClassListPage& page) {
            // Four classes for each of the three grades the school type names gives the 12 classes
            // checked below.
            Expect<CBatchAddClassDlg>("batch classes", [](CBatchAddClassDlg& d) {
                Choose(d.Item<QComboBox>(CBatchAddClassDlg::IDC_SCHOOL_TYPE), "初中（初一，初二，初三）");
                QLineEdit* count = d.Item<QLineEdit>(CBatchAddClassDlg::IDC_COUNT);
                count->clear();
                TypeText(count, "4");
                SaveScreenshot(&d, "journey_batch_classes");
                Click(d, zem::IDOK);
            });
            // Waits up to 5000 ms, because the batch add opens by itself rather than on a click.
            ASSERT_TRUE(Until([&] { return StepsDone(); }, 5000)) << "no batch add by itself";
            EXPECT_EQ(page.GetList()->GetItemCount(), 12);
        });
        OnPage<CSubjectListPage>(main, 10, "journey_courses", [this](CSubjectListPage& page) {
            Expect<CBatchAddCourseDlg>("batch courses", [](CBatchAddCourseDlg& d) {
                Choose(d.GetLevelBox(), "初中");
                SaveScreenshot(&d, "journey_batch_courses");
                Click(d, zem::IDOK);
            });
            // Unlike the class page, the course page offers no batch add by itself; it needs the
            // button.
            Click(page, CBasicDataPage::IDC_BATCH_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), 15);
        });
        OnPage<CTeacherListPage>(main, 11, "journey_teachers", [this](CTeacherListPage& page) {
            Expect<CBatchAddTeacherDlg>("batch teachers", [](CBatchAddTeacherDlg& d) {
                // One name per line, with a trailing newline. The count check below proves that
                // this adds no empty teacher and that every name survives.
                std::string pasted;
                for (const std::string& name : kTeachers)
                    pasted += name + "\n";
                d.GetNamesEdit()->setFocus();
                d.GetNamesEdit()->insertPlainText(QString::fromStdString(pasted));
                SaveScreenshot(&d, "journey_batch_teachers");
                Click(d, zem::IDOK);
            });
            Click(page, CBasicDataPage::IDC_BATCH_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), static_cast<int>(kTeachers.size()));
        });
        OnPage<CPlanListPage>(main, 15, "journey_plans", [this](CPlanListPage& page) {
            Expect<CAddPlanDlg>("plans", [](CAddPlanDlg& d) {
                QComboBox* classes = d.Item<QComboBox>(CAddPlanDlg::IDC_CLASS);
                // Needs all 12 classes from the batch add.
                ASSERT_EQ(classes->count(), 12);
                // One dialog stays open for all 48 plans (12 classes × 4 courses). Each OK adds
                // one plan and must not end it.
                for (int k = 0; k < classes->count(); ++k) {
                    for (const PlanOfClass& plan : kPlans) {
                        // The class is chosen again for every plan, before course and teacher.
                        classes->setCurrentIndex(k);
                        emit classes->activated(k);
                        Choose(d.Item<QComboBox>(CAddPlanDlg::IDC_COURSE), plan.course);
                        Choose(d.Item<QComboBox>(CAddPlanDlg::IDC_TEACHER),
                               kTeachers[static_cast<std::size_t>(plan.firstTeacher + k / 2)]);
                        d.SetDlgItemText(CAddPlanDlg::IDC_WEEK_COUNT, plan.count);
                        Click(d, zem::IDOK);
                        ASSERT_FALSE(d.IsEnded());
                    }
                }
                SaveScreenshot(&d, "journey_plan_dialog");
                // Cancel ends the dialog once the last plan is added.
                Click(d, zem::IDCANCEL);
            });
            Click(page, CListBaseDlg::IDC_ADD);
            // The page shows one card per class, so 12 and not 48.
            EXPECT_EQ(page.GetCards()->GetCount(), 12);
        });
        // One evening self-study a week for every class, kept by its Chinese teacher.
        OnPage<CSelfStudyListPage>(main, 14, "journey_self_study", [this](CSelfStudyListPage& page) {
            // Same add dialog as the plans, with the kind switched to self-study before the course
            // is chosen.
            Expect<CAddPlanDlg>("self-study", [](CAddPlanDlg& d) {
                QComboBox* classes = d.Item<QComboBox>(CAddPlanDlg::IDC_CLASS);
                ASSERT_EQ(classes->count(), 12);
                for (int k = 0; k < classes->count(); ++k) {
                    classes->setCurrentIndex(k);
                    emit classes->activated(k);
                    Choose(d.Item<QComboBox>(CAddPlanDlg::IDC_KIND), CSelfStudyListPage::kSelfStudy);
                    Choose(d.Item<QComboBox>(CAddPlanDlg::IDC_COURSE), "自习");
                    // The teacher index k / 2 matches the Chinese row of kPlans, whose
                    // firstTeacher is 0.
                    Choose(d.Item<QComboBox>(CAddPlanDlg::IDC_TEACHER), kTeachers[static_cast<std::size_t>(k / 2)]);
                    d.SetDlgItemText(CAddPlanDlg::IDC_WEEK_COUNT, "1");
                    Click(d, zem::IDOK);
                    ASSERT_FALSE(d.IsEnded());
                }
                SaveScreenshot(&d, "journey_self_study_dialog");
                Click(d, zem::IDCANCEL);
            });
            // These 12 self-study lessons are what the run's report later counts.
            Click(page, CListBaseDlg::IDC_ADD);
        });
        // Checks the task in memory after every page has saved and closed.
        const CScheduleTask* task = CAppContext::Get()->GetTask();
        EXPECT_EQ(task->GetClassInfoList().GetCount(), 12);
        EXPECT_EQ(task->GetTeacherInfoList().GetCount(), static_cast<int>(kTeachers.size()));
    }

    // Clicks a cell of a week grid as the user does.
    static void ClickCell(CWeekTable& grid, const tagTABLE_NODE& cell)
    {
        // The cell rectangle is mapped back from global coordinates, and the click lands at its
        // centre.
        zem::Rect r;
        grid.GetCellRect(cell, &r);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.mapFromGlobal(QPoint(r.CenterPoint().x, r.CenterPoint().y)));
    }
    // Ticks the named entries of the chooser and confirms it.
    static void Tick(CMultiSelectDlg& chooser, const std::vector<std::string>& names)
    {
        auto& list = *chooser.Item<zem::gui::ItemList>(CMultiSelectDlg::IDC_LIST);
        // The texts are read once, so each name's position is its row in the list.
        const std::vector<std::string> listed = Listed(list);
        for (const std::string& name : names) {
            const auto at = std::find(listed.begin(), listed.end(), name);
            // A name missing from the chooser stops this helper before anything is confirmed.
            ASSERT_NE(at, listed.end()) << name;
            ClickCheck(list, static_cast<int>(at - listed.begin()));
        }
        Click(chooser, zem::IDOK);
    }

    void Rules(CMainDlg& main)
    {
        // The rules live on page 2.
        ClickPage(main, 2);
        SaveScreenshot(&main, "journey_rules_page");
        // A class without lessons on Friday's last afternoon period.
        Expect<CClassFixedTimePage>("class fixed times", [this](CClassFixedTimePage& page) {
            // The class chooser comes first, then the slot picker, both opened by the page's add
            // button.
            Expect<CMultiSelectDlg>("classes", [](CMultiSelectDlg& d) { Tick(d, {kFixedClass}); });
            Expect<CTimeSlotPickerDlg>("slots", [](CTimeSlotPickerDlg& d) {
                ClickCell(*d.GetGrid(), kFixedSlot);
                // One click must mark the slot as unavailable.
                EXPECT_TRUE(d.m_marks.IsInvalid(kFixedSlot.day, kFixedSlot.segment, kFixedSlot.section));
                SaveScreenshot(&d, "journey_fixed_time_slots");
                Click(d, zem::IDOK);
            });
            Click(page, CListBaseDlg::IDC_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), 1);
            // This page opens through a menu and not through OnPage, so it is saved and closed
            // here.
            Click(page, CListBaseDlg::IDC_SAVE);
            EXPECT_FALSE(page.IsModified());
            SaveScreenshot(&page, "journey_fixed_times");
            page.close();
        });
        // Answers the menu that tool 19 shows, before the click that opens it.
        menus.choices = {"班级固定无课时间"};
        ClickTool(main, 19);
        ASSERT_TRUE(StepsDone());

        // A pre-arranged lesson: the maths of one class first thing on Monday.
        OnPage<CCoursePresetPage>(main, 17, "journey_presets", [this](CCoursePresetPage& page) {
            Expect<CCoursePlanPickerDlg>("preset plan", [](CCoursePlanPickerDlg& d) {
                // The trailing "(" limits the match to that class's maths plan and no other
                // course.
                TickPlans(d, {std::string(kPresetClass) + " 数学("});
            });
            Expect<CTimeSlotPickerDlg>("preset slot", [](CTimeSlotPickerDlg& d) {
                ClickCell(*d.GetGrid(), kPresetSlot);
                SaveScreenshot(&d, "journey_preset_slot");
                Click(d, zem::IDOK);
            });
            Click(page, CListBaseDlg::IDC_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), 1);
        });
        // A combined class: the two classes of one PE teacher take PE together.
        OnPage<CCombineClassListPage>(main, 18, "journey_combined", [this](CCombineClassListPage& page) {
            Expect<CCombinedClassPlanDlg>("combined plans", [](CCombinedClassPlanDlg& d) {
                TickPlans(d, {"初一（1）班 体育(", "初一（2）班 体育("});
                // The dialog stays open after a group is added, so Cancel closes it.
                EXPECT_FALSE(d.IsEnded());  // open for the next group
                SaveScreenshot(&d, "journey_combined_plans");
                Click(d, zem::IDCANCEL);
            });
            Click(page, CListBaseDlg::IDC_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), 1);
        });
        // Two Chinese teachers of different grades never at the same time.
        OnPage<CMutexTeacherPage>(main, 20, "journey_mutex_teachers", [this](CMutexTeacherPage& page) {
            Expect<CTeacherPickerDlg>("teacher", [](CTeacherPickerDlg& d) {
                // The search box is cleared before typing, so only the typed name filters the
                // list.
                d.Item<QLineEdit>(CObjectPickerDlg::IDC_SEARCH)->clear();
                TypeText(d.Item<QLineEdit>(CObjectPickerDlg::IDC_SEARCH), kTeachers[0]);
                Click(d, zem::IDOK);
            });
            // Teacher 0 teaches Chinese to classes 0 and 1, and teacher 2 to classes 4 and 5,
            // which lie in different groups of four.
            Expect<CMultiSelectDlg>("exclusive teachers", [](CMultiSelectDlg& d) { Tick(d, {kTeachers[2]}); });
            Click(page, CListBaseDlg::IDC_ADD);
            EXPECT_EQ(page.GetList()->GetItemCount(), 1);
        });
    }

    // Ticks the plans whose descriptions start with the texts and confirms the picker.
    static void TickPlans(CCoursePlanPickerDlg& picker, const std::vector<std::string>& starts)
    {
        const CScheduleTask& task = *CAppContext::Get()->GetTask();
        zem::gui::ReportList& list = *picker.GetList();
        int ticked = 0;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // Each row's description comes from the task, not from the list's text.
            const std::string desc = task.GetCourseDesc(list.GetItemPtr<CCourseInfo>(row));
            for (const std::string& start : starts)
                if (desc.rfind(start, 0) == 0) {
                    // Sets the check state through the model, as a tick on the box does.
                    list.model()->setData(list.model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                    ++ticked;
                }
        }
        // Equal when each start ticked exactly one row. A start with no match or two matches
        // usually breaks the count.
        EXPECT_EQ(ticked, static_cast<int>(starts.size()));
        Click(picker, zem::IDOK);
    }

    // The class of the fixed no-class time, and its slot; the class and slot of the preset.
    static constexpr const char* kFixedClass = "初一（1）班";
    // Day 4, segment 1, section 2: the fifth day's third afternoon section, the last of the three
    // set in the teaching time.
    static constexpr tagTABLE_NODE kFixedSlot{4, 1, 2};
    static constexpr const char* kPresetClass = "初二（1）班";
    // The first section of the first segment on the first day.
    static constexpr tagTABLE_NODE kPresetSlot{0, 0, 0};

    void Run(CMainDlg& main)
    {
        // The automatic run starts from page 3.
        ClickPage(main, 3);
        SaveScreenshot(&main, "journey_run_page");
        Expect<CAutoScheduleStartDlg>("run start", [](CAutoScheduleStartDlg& d) {
            SaveScreenshot(&d, "journey_run_start");
            Click(d, zem::IDOK);
        });
        Expect<CAutoScheduleDlg>("run", [](CAutoScheduleDlg& d) {
            // Allows up to 300000 ms for the run. The report opens only after this dialog ends.
            EXPECT_TRUE(Until([&] { return d.IsEnded(); }, 300000)) << "the run did not end";
        });
        Expect<CAutoScheduleReportDlg>("report", [this](CAutoScheduleReportDlg& d) {
            // Kept so the second start can compare the report it shows again.
            report = d.GetReportEdit()->toPlainText().toStdString();
            SaveScreenshot(&d, "journey_report");
            EXPECT_EQ(d.GetDlgItemText(zem::IDOK), "查看课表(&V)");
            Click(d, zem::IDOK);
        });
        // The report's OK opens this timetable. ClickTool below starts the whole chain.
        Expect<CWeekTimetableDlg>("week timetable", [this](CWeekTimetableDlg& d) { MoveOneLesson(d); });
        ClickTool(main, 24);
        ASSERT_TRUE(StepsDone());
        // Viewing the timetable leaves the main window on page 4.
        EXPECT_EQ(main.GetPagePanel()->GetCurrentPage(), 4);
        EXPECT_NE(report.find("全部排完"), std::string::npos) << report;
        // Twelve matches the one self-study lesson added per class.
        EXPECT_NE(report.find("早读和晚自习：12"), std::string::npos) << report;
    }

    // In the class timetable the report opened: a lesson picked and placed on a free slot the grid
    // offers, then saved, and the window closed.
    void MoveOneLesson(CWeekTimetableDlg& d)
    {
        // The office's screen, larger than the test's.
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 800);
        CTableContainer& container = d.GetContainer();
        // The checks below assume the container holds this kind of table.
        ASSERT_EQ(container.GetKind(), 0);
        CCourseTable& table = *container.GetTable();
        SaveScreenshot(&d, "journey_week_before");
        // Maps a table slot to the grid's cell and clicks its centre.
        auto click = [&](const tagTABLE_NODE& slot) {
            zem::Rect r;
            container.GetGrid().GetCellRect(container.ToGridNode(slot), &r);
            QTest::mouseClick(&container.GetGrid(), Qt::LeftButton, {},
                              container.GetGrid().mapFromGlobal(QPoint(r.CenterPoint().x, r.CenterPoint().y)));
        };
        const CSchoolStructure& week = CAppContext::Get()->GetTask()->GetSchoolStructure();
        std::vector<tagTABLE_NODE> periods;
        // Only segments 0 and 1 are tried, the forenoon and afternoon that hold lessons.
        ForEachSlot(week, {.lastSegment = 1}, [&](const tagTABLE_NODE& node) { periods.push_back(node); });
        // Tries each used slot in turn, until one of its lessons finds a free slot the grid marks
        // as STATE_FRIEND.
        for (const tagTABLE_NODE& from : periods) {
            if (!table.IsUsed(from))
                continue;
            const std::string plan = table.GetNode(from).data(1).GetCourseId();
            click(from);
            for (const tagTABLE_NODE& to : periods) {
                const CCell* cell = container.GetGrid().GetCell(container.ToGridNode(to));
                if (table.IsUsed(to) || !cell || cell->GetState() != CCell::STATE_FRIEND)
                    continue;
                click(to);
                // The move animates, so the table is checked only after the animation stops.
                EXPECT_TRUE(Until([&] { return !d.IsAnimating(); }));
                EXPECT_FALSE(table.IsUsed(from));
                ASSERT_TRUE(table.IsUsed(to));
                EXPECT_EQ(table.GetNode(to).data(1).GetCourseId(), plan);
                // Ends the inner search. The check of movedTo below ends the outer one.
                movedTo = to;
                break;
            }
            if (movedTo)
                break;
            // A second click on the same slot drops the pick, so the next lesson starts clean.
            click(from);  // no free place for this one: the pick is dropped
        }
        ASSERT_TRUE(movedTo) << "no lesson could be moved";
        // The move leaves the timetable modified until it is saved.
        EXPECT_TRUE(d.IsModified());
        SaveScreenshot(&d, "journey_week_after");
        Click(d, CWeekTimetableDlg::IDC_SAVE);
        EXPECT_FALSE(d.IsModified());
        d.close();
        EXPECT_TRUE(d.IsEnded());
    }

    // Filled by Run and compared with the report shown after the restart.
    std::string report;
    // Empty until MoveOneLesson places a lesson.
    std::optional<tagTABLE_NODE> movedTo;
    // Menu answers for tools that show a menu before their page.
    MenuScript menus;
};

TEST_F(NewSchoolJourney, FromAnEmptyConfigurationToTimetablesThatReopenWithTheProgram)
{
    // Lessons read back from the saved output file after the first run, for comparison after the
    // restart.
    std::map<std::string, std::vector<std::string>> saved;
    std::string shown;
    // The first start builds everything, then checks the two rules against the timetables in
    // memory.
    StartProgram([&](CMainDlg& main) {
        NewTask(main);
        BasicData(main);
        Rules(main);
        Run(main);
        // Read after the moved lesson was saved, so it includes the move.
        saved = LessonsByClass(TaskFolder() + "output.xml");
        CScheduleTask& task = *CAppContext::Get()->GetTask();
        shown = ClassTables(task);
        for (const auto& [id, object] : task.GetClassInfoList())
            if (object->GetName() == kFixedClass) {
                // The fixed class must stay free on its blocked slot.
                EXPECT_FALSE(task.GetClass(id)->GetTable(false).IsUsed(kFixedSlot.day, kFixedSlot.segment,
                                                                        kFixedSlot.section));
            } else if (object->GetName() == kPresetClass) {
                const CCourseTable& table = task.GetClass(id)->GetTable(false);
                ASSERT_TRUE(table.IsUsed(kPresetSlot.day, kPresetSlot.segment, kPresetSlot.section));
                const std::string plan =
                    table.GetNode(kPresetSlot.day, kPresetSlot.segment, kPresetSlot.section).data(1).GetCourseId();
                // The preset class must have its maths plan in the preset slot.
                EXPECT_NE(task.GetCourseDesc(plan).find(" 数学("), std::string::npos) << task.GetCourseDesc(plan);
            }
        main.close();
    });
    // Every one of the 12 classes has lessons in the file.
    ASSERT_EQ(saved.size(), 12u);

    // The next start opens the task by itself, with the timetables it was left with.
    StartProgram([&](CMainDlg& main) {
        ASSERT_TRUE(CAppContext::Get()->HasTask());
        EXPECT_EQ(main.Caption(), CMainDlg::BuildTitle() + " - " + kTaskName);
        CScheduleTask& task = *CAppContext::Get()->GetTask();
        EXPECT_EQ(task.GetClassInfoList().GetCount(), 12);
        // Memory must match what the task's files hold.
        EXPECT_TRUE(CompareWithReopened(task, task.GetTaskInfo().GetTaskFile()).IsClean());
        EXPECT_EQ(ClassTables(task), shown);
        SaveScreenshot(&main, "journey_reopened");
        // The report of the last run is still there.
        ClickPage(main, 3);
        std::string again;
        Expect<CAutoScheduleReportDlg>("report again", [&](CAutoScheduleReportDlg& d) {
            again = d.GetReportEdit()->toPlainText().toStdString();
            Click(d, zem::IDCANCEL);
        });
        // Tool 26 shows the last run's report without running again.
        ClickTool(main, 26);
        EXPECT_EQ(again, report);
        main.close();
    });
    // The second start must not rewrite the timetables.
    EXPECT_EQ(LessonsByClass(TaskFolder() + "output.xml"), saved);

    CScheduleTask reopened;
    // Read-only, so the check itself cannot change the files.
    ASSERT_TRUE(reopened.Open(TaskFolder() + kTaskName + ".zem", TaskAccess::ReadOnly));
    const ScheduleValidation validation = ValidateSchedule(reopened);
    // The saved timetables must break no rule of the task.
    EXPECT_TRUE(validation.IsClean()) << validation.Text();
}

}  // namespace
