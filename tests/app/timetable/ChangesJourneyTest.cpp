// The day's changes on the demo task after a run, driven only through the program's windows: a
// substitution planned in a temporary task, carried out, saved, compared, printed and exported; and
// each plan adjustment wizard used once, the history looked at and the changed timetables exported.
#include "support/CheckExceptions.h"
#include "support/JourneyTestSupport.h"
#include "support/PdfPages.h"

#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/timetable/AdjustRoomWizard.h"
#include "app/timetable/AdjustTeacherWizard.h"
#include "app/timetable/ChangedTimetableDlg.h"
#include "app/timetable/CompareTaskDlg.h"
#include "app/timetable/PlanAdjustHubDlg.h"
#include "app/timetable/SubstituteTeacherDlg.h"
#include "app/timetable/SwapTeacherWizard.h"
#include "app/timetable/TempAdjustDlg.h"
#include "base/ScheduleTask.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/ItemList.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ReportList.h"
#include "base/ScheduleValidator.h"

#include <QPrinter>
#include <QTreeWidget>

#include <filesystem>
#include <set>

namespace {

using zem::gui::Dialog;

// Scans the rows in order and selects only the first whose text matches exactly, so a duplicated
// name selects its first row. When no row matches, ADD_FAILURE records a failure but does not stop
// the test, and nothing is selected.
void SelectNamed(zem::gui::ItemList& list, const std::string& name)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row) == name) {
            list.SetSelected(row, true);
            return;
        }
    ADD_FAILURE() << "no " << name << " listed";
}

// Every text of a workbook's sheets, read back by the program's reader.
std::string WorkbookTexts(const std::string& path)
{
    std::string texts;
    zem::workbook::SheetData sheet;
    std::string error;
    // Sheet 0 is read first. A failed read is only an EXPECT and leaves `error` filled, so the
    // loop below never runs and the result is empty.
    EXPECT_TRUE(zem::workbook::ReadWorkbookSheet(path, sheet, error, 0)) << path << ": " << error;
    // The loop runs while `error` stays empty. Each pass appends the sheet now held and then reads
    // sheet `index` into the same object, so sheet 1 is read after sheet 0's texts are taken.
    for (int index = 1; error.empty(); ++index) {
        // Rows and columns are 1-based up to the last used ones. Every cell adds its text and a
        // newline, so an empty cell adds a bare newline; a 2 by 3 sheet gives six lines.
        for (int row = 1; row <= sheet.LastRow(); ++row)
            for (int column = 1; column <= sheet.LastColumn(); ++column)
                texts += sheet.Value(row, column).text + "\n";
        // A false return ends the walk and keeps the texts of the sheets read so far.
        if (!zem::workbook::ReadWorkbookSheet(path, sheet, error, index))
            break;
    }
    return texts;
}

// A journey fixture that answers the program's file, print, open and popup-menu requests itself,
// records what it was asked, and holds the lesson `ChooseLesson` found. The hooks are installed in
// the constructor and the previous ones are put back in the destructor.
class ChangesJourney : public Journey {
protected:
    ChangesJourney()
    {
        // The export folder must exist before any hook below sends a file into it.
        std::filesystem::create_directories(Into());
        // Each file dialog request is recorded and answered with the export folder plus the file
        // name the program suggested. The test can then rebuild the path from `fileRequests`. The
        // hook that was there before is kept for the destructor.
        m_files = zem::gui::SetFileDialogHook([this](const zem::gui::FileDialogRequest& request) {
            fileRequests.push_back(request);
            return Into() + request.fileName;
        });
        // Every print becomes a PDF with one fixed name in the export folder, and the hook answers
        // true. A later print in the same test therefore overwrites an earlier one.
        m_print = zem::gui::SetPrintDialogHook([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(Into() + "打印.pdf"));
            return true;
        });
        // Each target is recorded and answered with kOpenDone.
        m_open = zem::gui::SetOpenHook([this](const std::string& target) {
            opened.push_back(target);
            return zem::gui::kOpenDone;
        });
        // The answer is read when the menu shows, not when the hook is set. A test therefore sets
        // `menuAnswer` just before the right-click that opens the menu. While it is still 0, that
        // 0 is returned.
        m_menu = zem::gui::SetPopupMenuHook([this](const std::vector<zem::gui::MenuItem>&) { return menuAnswer; });
    }
    // The hooks are put back in the reverse order of installing. This restores the state from
    // before the fixture.
    ~ChangesJourney() override
    {
        zem::gui::SetPopupMenuHook(m_menu);
        zem::gui::SetOpenHook(m_open);
        zem::gui::SetPrintDialogHook(m_print);
        zem::gui::SetFileDialogHook(m_files);
    }

    // The trailing slash lets a bare file name be appended directly, as the file dialog hook does.
    std::string Into() const { return folder.path() + "/导出/"; }
    // This dereferences the context's task without a check, so a task must be open. The journeys
    // call it only after `OpenDemoTask`.
    static CScheduleTask& Formal() { return *CAppContext::Get()->GetTask(); }

    // A plan given by its teacher alone at whole cells, a teacher and a room free at all its
    // lessons, and another such plan of the same teacher at times the free teacher is free too: a
    // change of teacher or room clashes with nothing, nor an exchange of the two plans.
    void ChooseLesson()
    {
        CScheduleTask& task = Formal();
        // Walks every slot of the week and collects the cells where the teacher's table is used
        // and either course id on the node is the plan. `whole` turns false at the first
        // interleaved cell.
        const auto lessonsOf = [&](CCourseInfo* plan, CTeacherInfo* teacher) {
            std::vector<tagTABLE_NODE> cells;
            bool whole = true;
            ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& cell) {
                const CCourseTableNode& node = teacher->GetTable(true).GetNode(cell);
                if (teacher->GetTable(true).IsUsed(cell) &&
                    (node.GetCourseId(1) == plan->GetId() || node.GetCourseId(2) == plan->GetId())) {
                    cells.push_back(cell);
                    whole = whole && !node.IsInterleave();
                }
            });
            // A plan with an assistant or a CC plan is rejected, so moving it cannot drag a second
            // person or plan along.
            const bool alone = !task.GetAssistant(plan->GetId()) && !task.GetCC(plan->GetId());
            // An empty vector means the plan is unsuitable. For example, a plan with one lesson,
            // or with one interleaved cell, gives empty. At least two whole cells are required.
            return alone && whole && cells.size() >= 2 ? cells : std::vector<tagTABLE_NODE>{};
        };
        // A teacher counts as free at a cell only if their table is unused there and the task does
        // not fix them to that time.
        const auto teacherFree = [&](CTeacherInfo* other, const std::vector<tagTABLE_NODE>& cells) {
            for (const tagTABLE_NODE& cell : cells)
                if (other->GetTable(true).IsUsed(cell) || task.IsTeacherFixedTime(other->GetId(), cell))
                    return false;
            return true;
        };
        // A room is judged by its combined table, so a cell used by any class sharing the room
        // makes it busy.
        const auto roomFree = [&](CRoomInfo* room, const std::vector<tagTABLE_NODE>& cells) {
            for (const tagTABLE_NODE& cell : cells)
                if (room->GetCombineTable(true).IsUsed(cell))
                    return false;
            return true;
        };
        // Plans are tried in the course list's order, and the first one that fits wins. A plan
        // whose teacher id finds no teacher is skipped through an empty cell list.
        for (const auto& [id, object] : task.GetCourseInfoList()) {
            auto* plan = static_cast<CCourseInfo*>(object);
            CTeacherInfo* teacher = task.GetTeacher(plan->GetTeacherId());
            const std::vector<tagTABLE_NODE> cells = teacher ? lessonsOf(plan, teacher) : std::vector<tagTABLE_NODE>{};
            if (cells.empty())
                continue;
            CRoomInfo* room = nullptr;
            // The `!room` test keeps the first room free at every cell in list order. Later rooms
            // are still visited but ignored.
            for (const auto& [roomId, other] : task.GetRoomInfoList())
                if (!room && roomFree(static_cast<CRoomInfo*>(other), cells))
                    room = static_cast<CRoomInfo*>(other);
            // Without a free room every teacher is skipped, and the search moves to the next plan.
            for (const auto& [freeId, other] : task.GetTeacherInfoList()) {
                auto* free = static_cast<CTeacherInfo*>(other);
                if (!room || free == teacher || !teacherFree(free, cells))
                    continue;
                // The second plan must belong to the same teacher and also qualify through
                // `lessonsOf`. The free teacher must be free at its cells too, so the later
                // exchange, where the free teacher takes this plan back, clashes with nothing.
                for (const auto& [secondId, second] : task.GetCourseInfoList()) {
                    auto* exchanged = static_cast<CCourseInfo*>(second);
                    if (exchanged == plan || exchanged->GetTeacherId() != teacher->GetId())
                        continue;
                    const std::vector<tagTABLE_NODE> its = lessonsOf(exchanged, teacher);
                    if (its.empty() || !teacherFree(free, its))
                        continue;
                    regularName = teacher->GetName();
                    freeName = free->GetName();
                    roomName = room->GetName();
                    planId = plan->GetId();
                    exchangedId = exchanged->GetId();
                    // These cells are kept so the substitution journey can right-click the plan's
                    // first lesson.
                    lessons = cells;
                    return;
                }
            }
        }
        // gtest's FAIL returns only from this function. The caller goes on with the fields left
        // empty.
        FAIL() << "no lesson to change";
    }

    // Picks the named object in a teacher or room picker.
    template <class Picker>
    void ExpectPick(const std::string& step, const std::string& name)
    {
        // `name` is captured by value because the lambda runs later, when the picker shows, after
        // the caller's argument may be gone.
        Expect<Picker>(step, [name](Picker& d) {
            SelectNamed(*d.GetList(), name);
            Click(d, zem::IDOK);
        });
    }

    // The chooser of the timetables to print or export keeps its ticks; the preview prints or
    // exports them.
    void ExpectPreview(const std::string& step, int button, const std::string& picture)
    {
        // The chooser's ticks are copied into `chosen` before OK, so after the program has ended
        // the test can compare the printed page count with them.
        Expect<CMultiSelectDlg>(step + " chooser", [this, step](CMultiSelectDlg& d) {
            const auto& ticked = d.GetCheckedSet();
            chosen.assign(ticked.begin(), ticked.end());
            SaveScreenshot(&d, "journey_changes_" + step + "_chooser");
            Click(d, zem::IDOK);
        });
        // `button` is the preview's print or export command. The preview is closed afterwards so
        // that the click which opened it returns.
        Expect<CPrintPreviewDlg>(step + " preview", [button, picture](CPrintPreviewDlg& d) {
            SaveScreenshot(&d, picture);
            Click(d, button);
            Click(d, CPrintPreviewDlg::ID_CLOSE);
        });
    }

    // What the validator says of the open task; the journeys compare it with what it said after
    // the run.
    static std::string Validation() { return ValidateSchedule(Formal()).Text(); }

    // Set by `ChooseLesson`. `planId` is the plan to change and `exchangedId` is the same
    // teacher's other plan, which the swap uses.
    std::string regularName, freeName, roomName, planId, exchangedId;
    std::vector<tagTABLE_NODE> lessons;
    // Each chooser overwrites it, so after a print and then an export it holds the export
    // chooser's ticks.
    std::vector<std::string> chosen;
    // Every file dialog request, in order. Both journeys expect exactly one.
    std::vector<zem::gui::FileDialogRequest> fileRequests;
    std::vector<std::string> opened;
    int menuAnswer = 0;

private:
    // The hooks that were installed before the fixture, kept for the destructor.
    zem::gui::FileDialogHook m_files;
    zem::gui::PrintDialogHook m_print;
    zem::gui::OpenHook m_open;
    zem::gui::PopupMenuHook m_menu;
};

TEST_F(ChangesJourney, ASubstitutionInATemporaryTaskIsSavedComparedPrintedAndExported)
{
    // A set, so an object listed in several differences counts once.
    std::set<std::string> compared;
    std::string formalInput, formalOutput, substituteName, className;
    // Everything in this lambda runs inside the program. The values checked after it ends are kept
    // in the variables above.
    StartProgram([&](CMainDlg& main) {
        OpenDemoTask(main);
        RunWholeSchool(main, "journey_changes_report");
        ASSERT_TRUE(StepsDone());
        // This needs the run's timetables, so it comes after `RunWholeSchool`.
        ChooseLesson();
        // The plan's class is expected among the compared timetables, beside the two teachers.
        className = Formal().GetClass(Formal().FindCourse(planId)->GetClassId())->GetName();
        const std::string taskFolder = Formal().GetTaskInfo().GetTaskFolder();
        // The raw bytes of the formal task's files are kept, so that after the temporary task
        // closes they can be compared byte for byte.
        formalInput = ReadRaw(taskFolder + "input.xml");
        formalOutput = ReadRaw(taskFolder + "output.xml");

        ClickPage(main, 4);
        // The absence picker is answered with the teacher of the chosen plan.
        ExpectPick<CTeacherAbsencePickerDlg>("absent teacher", regularName);
        Expect<CTempAdjustDlg>("temporary task", [&](CTempAdjustDlg& d) {
            SaveScreenshot(&d, "journey_changes_temp_opened");
            // The absent teacher's lesson, right-clicked: all its lessons go to a free teacher.
            // The first teacher the chooser says is free.
            Expect<CSubstituteTeacherDlg>("substitute", [&](CSubstituteTeacherDlg& c) {
                // The free filter is clicked before the list is read. The first row of what
                // remains becomes the substitute.
                Click(c, CSubstituteTeacherDlg::IDC_FREE);
                ASSERT_GT(c.GetList()->GetItemCount(), 0);
                substituteName = c.GetList()->GetItemText(0);
                c.GetList()->SetSelected(0, true);
                SaveScreenshot(&c, "journey_changes_substitute");
                Click(c, zem::IDOK);
            });
            // Set before the right-click, so that the popup hook answers with the substitute
            // command, which opens the chooser queued above.
            menuAnswer = CSubstituteWnd::ID_SUBSTITUTE_COURSE;
            CSubstituteWnd& wnd = d.GetSubstituteWnd();
            zem::Rect r;
            // `ToGridNode` turns the week cell into the grid's node. The rectangle's centre is
            // mapped with `mapFromGlobal`, so the code treats the rectangle as global coordinates.
            wnd.GetTable().GetCellRect(wnd.ToGridNode(lessons[0]), &r);
            QTest::mouseClick(&wnd.GetTable(), Qt::RightButton, Qt::NoModifier,
                              wnd.GetTable().mapFromGlobal(QPoint(r.CenterPoint().x, r.CenterPoint().y)));
            ASSERT_TRUE(StepsDone());
            // One record per lesson of the plan, since all its lessons move to the substitute at
            // once.
            EXPECT_EQ(wnd.GetPlan().GetRecords().size(), lessons.size());
            EXPECT_EQ(wnd.GetStatusText(), "没有冲突");
            SaveScreenshot(&d, "journey_changes_temp_planned");

            Click(d, CTempAdjustDlg::IDC_EXECUTE);
            // Executing the planned substitution is expected to leave exactly one executed entry.
            EXPECT_EQ(d.GetExecuted().size(), 1u);
            // The temporary task is validated with the substitution-after-run check left out, and
            // every other check must pass.
            const ScheduleValidation check =
                ValidateSchedule(*d.GetTask(), true, ChecksExcept(CheckException::SubstitutionAfterARun));
            EXPECT_TRUE(check.IsClean()) << check.Text();
            // After a save the dialog must report itself saved and not modified.
            Click(d, CTempAdjustDlg::IDC_SAVE);
            EXPECT_TRUE(d.IsSaved());
            EXPECT_FALSE(d.IsModified());
            SaveScreenshot(&d, "journey_changes_temp_saved");

            // This expectation is queued before the compare click that shows the dialog. Comparing
            // runs on, so the lambda waits (with a limit of 20000) until it stops before reading
            // the differences.
            Expect<CCompareTaskDlg>("compare", [&](CCompareTaskDlg& c) {
                EXPECT_TRUE(Until([&] { return !c.IsComparing(); }, 20000));
                for (const CTaskDifference& difference : c.GetDifferences())
                    compared.insert(difference.temp->GetName());
                SaveScreenshot(&c, "journey_changes_compare");
                c.close();
            });
            Click(d, CTempAdjustDlg::IDC_COMPARE);
            // Each preview expectation is queued before the click that opens it. The print goes to
            // the PDF named by the print hook, and the export goes through the file dialog hook.
            ExpectPreview("print", CPrintPreviewDlg::ID_PRINT, "journey_changes_temp_print");
            Click(d, CTempAdjustDlg::IDC_PRINT);
            ExpectPreview("export", CPrintPreviewDlg::ID_EXPORT, "journey_changes_temp_export");
            Click(d, CTempAdjustDlg::IDC_EXPORT);
            ASSERT_TRUE(StepsDone());
            d.close();
            // Closing is expected to end the temporary task window.
            EXPECT_TRUE(d.IsEnded());
        });
        ClickTool(main, 34);
        ASSERT_TRUE(StepsDone());
        // The temporary task just saved is the only recent one.
        EXPECT_EQ(CAppContext::Get()->GetRecentTempTasks().GetCount(), 1);
        // The formal task is as the run left it, and as the validator found it.
        EXPECT_EQ(ReadRaw(taskFolder + "input.xml"), formalInput);
        EXPECT_EQ(ReadRaw(taskFolder + "output.xml"), formalOutput);
        SaveScreenshot(&main, "journey_changes_temp_closed");
        main.close();
    });

    // The absent teacher's timetable, the substitute's and the class's differ, and nothing else.
    EXPECT_EQ(compared, (std::set<std::string>{regularName, substituteName, className}));
    // The print hook sent the print to this fixed name. One page is expected per ticked timetable.
    const std::vector<PdfPage> pages = ReadPdfPages(Into() + "打印.pdf");
    EXPECT_EQ(pages.size(), chosen.size());
    std::string printed;
    // Words are joined without separators, so a phrase the PDF split into several words can still
    // be found.
    for (const PdfPage& page : pages)
        for (const PdfWord& word : page.words)
            printed += word.text;
    EXPECT_NE(printed.find("临时课表"), std::string::npos);
    EXPECT_NE(printed.find(substituteName), std::string::npos);
    RenderPage(Into() + "打印.pdf", 1, std::string(ZEM_TEST_OUTPUT_DIR) + "/journey_changes_temp_print_page.png", 60);
    // Only the export asked for a file, so its workbook is the only file request.
    ASSERT_EQ(fileRequests.size(), 1u);
    const std::string workbook = Into() + fileRequests[0].fileName;
    EXPECT_NE(WorkbookTexts(workbook).find(substituteName), std::string::npos);
}

TEST_F(ChangesJourney, EachPlanAdjustmentWizardOnceThenTheHistoryAndTheChangedTimetablesExported)
{
    // Read after the program has ended, so it lives outside the lambda.
    std::size_t historyEntries = 0;
    StartProgram([&](CMainDlg& main) {
        OpenDemoTask(main);
        RunWholeSchool(main, "journey_adjust_report");
        ASSERT_TRUE(StepsDone());
        ChooseLesson();
        // The validator's text after the run is the baseline. Each tool must leave it unchanged,
        // as the check inside `runTool` shows.
        const std::string validation = Validation();
        ClickPage(main, 4);

        // Opens the hub, chooses the tool; the wizard is worked by `work` once its plan chooser,
        // opening by itself, has been answered by `pick`.
        const auto runTool = [&](int button, const std::string& step, const std::function<void()>& pick,
                                 const std::function<void(CAdjustWizardBase&)>& work) {
            // The hub is answered by clicking the tool's button. The wizard expectation is queued
            // next, and both are met during the tool click below.
            Expect<CPlanAdjustHubDlg>("hub for " + step, [button](CPlanAdjustHubDlg& d) { Click(d, button); });
            Expect<CAdjustWizardBase>(step, [&, step](CAdjustWizardBase& w) {
                // `pick` queues the plan chooser's expectation. The chooser opens without a click,
                // so waiting for `StepsDone` is the proof that it appeared and was answered.
                pick();
                EXPECT_TRUE(Until([&] { return StepsDone(); })) << "no chooser by itself";
                work(w);
                EXPECT_TRUE(Until([&] { return StepsDone(); }));
                SaveScreenshot(&w, "journey_adjust_" + step);
                w.close();
            });
            // The queued steps are answered while this click is handled. `StepsDone` afterwards
            // confirms that none were left waiting.
            ClickTool(main, 33);
            EXPECT_TRUE(StepsDone());
            // The step name is streamed, so a changed validation names the tool that caused it.
            EXPECT_EQ(Validation(), validation) << step;
        };
        // Only rows whose plan id equals `planId` are ticked, and other rows keep their state.
        // Ticking goes through the model's check-state role, as a click would.
        const auto pickPlan = [&] {
            Expect<CPlanPairPickerDlg>("plans", [&](CPlanPairPickerDlg& d) {
                zem::gui::ReportList& list = *d.GetList();
                for (int row = 0; row < list.GetItemCount(); ++row)
                    if (list.GetItemPtr<CCourseInfo>(row)->GetId() == planId)
                        list.model()->setData(list.model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                Click(d, zem::IDOK);
            });
        };

        // The plan to the free teacher, and its changed timetables exported from the wizard.
        runTool(CPlanAdjustHubDlg::IDC_ADJUST_TEACHER, "teacher", pickPlan, [&](CAdjustWizardBase& w) {
            // The new teacher is picked before step two, so the wizard checks clashes for the free
            // teacher.
            ExpectPick<CTeacherPickerDlg>("new teacher", freeName);
            Click(w, CAdjustWizardBase::IDC_STEP2);
            // Before OK the status must report no clash; after OK it must report success.
            EXPECT_EQ(w.GetStatusText(), "没有冲突，可以调整");
            Click(w, zem::IDOK);
            EXPECT_EQ(w.GetStatusText(), CAdjustWizardBase::kSuccess);
            // One changed timetable is expected. Its preview expectation is queued before its
            // export click, and this export is the one file request checked at the end.
            Expect<CChangedTimetableDlg>("changed", [&](CChangedTimetableDlg& c) {
                EXPECT_EQ(c.GetTree()->topLevelItemCount(), 1);
                SaveScreenshot(&c, "journey_adjust_changed");
                ExpectPreview("changed", CPrintPreviewDlg::ID_EXPORT, "journey_adjust_changed_preview");
                Click(c, CChangedTimetableDlg::IDC_EXPORT);
                c.close();
            });
            // The wizard's export button opens the changed-timetable dialog expected just above.
            Click(w, CAdjustWizardBase::IDC_EXPORT);
        });
        // The plan into the free room.
        runTool(CPlanAdjustHubDlg::IDC_ADJUST_ROOM, "room", pickPlan, [&](CAdjustWizardBase& w) {
            // The room `ChooseLesson` found free at all the plan's lessons.
            ExpectPick<CRoomPickerDlg>("new room", roomName);
            Click(w, CAdjustWizardBase::IDC_STEP2);
            EXPECT_EQ(w.GetStatusText(), "没有冲突，可以调整");
            Click(w, zem::IDOK);
            EXPECT_EQ(w.GetStatusText(), CAdjustWizardBase::kSuccess);
        });
        // The free teacher, who now gives the plan, gives it back for another plan of the one who gave it.
        runTool(CPlanAdjustHubDlg::IDC_SWAP_TEACHER, "swap", [&] { ExpectPick<CTeacherPickerDlg>("first", freeName); },
                [&](CAdjustWizardBase& w) {
                    ExpectPick<CTeacherPickerDlg>("second", regularName);
                    Click(w, CAdjustWizardBase::IDC_STEP2);
                    // Only the plan goes back: every other of either teacher is unticked.
                    auto& swap = static_cast<CSwapTeacherWizard&>(w);
                    // Side 0 lists the first teacher's plans and side 1 the second's. Everything
                    // except `planId` on side 0 and `exchangedId` on side 1 is unticked.
                    for (const int side : {0, 1}) {
                        zem::gui::ItemList& list = *swap.GetList(side);
                        for (int row = 0; row < list.GetItemCount(); ++row)
                            if (list.GetItemPtr<CCourseInfo>(row)->GetId() != (side == 0 ? planId : exchangedId))
                                list.item(row)->setCheckState(Qt::Unchecked);
                    }
                    EXPECT_EQ(swap.GetTickedIds(0), std::vector<std::string>{planId});
                    EXPECT_EQ(swap.GetTickedIds(1), std::vector<std::string>{exchangedId});
                    // The no-clash status holds because `ChooseLesson` required the free teacher
                    // to be free at the exchanged plan's lessons.
                    EXPECT_EQ(w.GetStatusText(), "没有冲突，可以交换");
                    Click(w, zem::IDOK);
                    EXPECT_EQ(w.GetStatusText(), CAdjustWizardBase::kSuccess);
                });
        // The net result of the three tools: the plan is back with its teacher, and the exchanged
        // plan now belongs to the free teacher.
        EXPECT_EQ(Formal().GetTeacherName(Formal().FindCourse(planId)->GetTeacherId()), regularName);
        EXPECT_EQ(Formal().GetTeacherName(Formal().FindCourse(exchangedId)->GetTeacherId()), freeName);

        // The history lists the three, newest first.
        Expect<CPlanAdjustHubDlg>("hub for the history", [&](CPlanAdjustHubDlg& d) {
            // The history dialog is queued before the link click that shows it. Its top-level
            // count is kept for the check after the program ends.
            Expect<CChangedTimetableDlg>("history", [&](CChangedTimetableDlg& c) {
                EXPECT_EQ(c.Caption(), "历史记录");
                historyEntries = static_cast<std::size_t>(c.GetTree()->topLevelItemCount());
                SaveScreenshot(&c, "journey_adjust_history");
                c.close();
            });
            // The history is a hyperlink on the hub, clicked with the mouse.
            QTest::mouseClick(d.Item<CHyperLink>(CPlanAdjustHubDlg::IDC_HISTORY), Qt::LeftButton);
            d.close();
        });
        // The tool click shows the hub, and the queued history steps are answered inside it.
        ClickTool(main, 33);
        ASSERT_TRUE(StepsDone());
        main.close();
    });
    // At least three, one per tool. The check also admits further entries.
    EXPECT_GE(historyEntries, 3u);
    // Only the changed-timetable export used the file dialog. Its workbook must name the free
    // teacher.
    ASSERT_EQ(fileRequests.size(), 1u);
    const std::string texts = WorkbookTexts(Into() + fileRequests[0].fileName);
    EXPECT_NE(texts.find(freeName), std::string::npos) << texts;
}

}  // namespace
