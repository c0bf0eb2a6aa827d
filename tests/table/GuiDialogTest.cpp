/*
 * Tests the toolkit's dialog base, its message boxes, the report list and the file dialogs, each
 * driven as a user would drive it. SampleDialog records every handler call it receives, and each
 * modal test installs a ModalScope whose callback gets the dialog while DoModal is running and the
 * dialog is visible; there the test clicks, types or closes, and afterwards it compares DoModal's
 * answer and the recorded calls. The message box tests poll the top-level widgets every 10 ms to
 * find the box and answer it, then clear the hooks they set. The report list tests build a
 * three-column list with Fill and follow texts, data, checks and selection through sorts, swaps
 * and deletions.
 */
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/ReportList.h"
#include "support/ModalScope.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using zem::gui::Dialog;
using zem::gui::ReportList;

// A dialog of an OK button, a Cancel button, a third command and an edit, recording what reaches it.
class SampleDialog : public Dialog {
public:
    // The size {200, 100} is in dialog units, as DialogUnitsFollowTheFont shows by comparing
    // width() with Units().X(200).
    explicit SampleDialog(QWidget* parent = nullptr) : Dialog(parent, "样例", {200, 100}) {}

    // Handler names in the order they ran ("init", "ok", "cancel", "close", "command <id>"),
    // compared whole against each case's expected list.
    std::vector<std::string> calls;
    // When set, OnClose records "close" but does not cancel, so the dialog stays up after close().
    bool refuseClose = false;
    // When set, PreTranslateKey takes Return and Enter before the dialog sees them, so the default
    // button is never pressed.
    bool swallowEnter = false;
    // When set, OnInitDialog ends the dialog before DoModal shows it.
    bool endWhileBuilding = false;

protected:
    // Ids 1 and 2 are the OK and Cancel buttons: clicking them yields "command 1" then "ok", or
    // "command 2" then "cancel", through Dialog::OnCommand. Id 1026 is a command with no handler
    // of its own, and 1003 is the edit that keys are sent to.
    bool OnInitDialog() override
    {
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        // Being the default button is what makes Return in the edit produce "command 1" and "ok".
        ok->setDefault(true);
        AddControl(1, ok);
        AddControl(2, new QPushButton(QStringLiteral("取消"), this));
        AddControl(1026, new QPushButton(QStringLiteral("添加(&A)"), this));
        AddControl(1003, new QLineEdit(this));
        calls.push_back("init");
        // Ending during the build makes DoModal return 7 without the ModalScope callback ever
        // running.
        if (endWhileBuilding)
            EndDialog(7);
        return true;
    }
    void OnOK() override
    {
        calls.push_back("ok");
        // Records the call and then passes it to the base handler, so the OK cases still answer
        // IDOK.
        Dialog::OnOK();
    }
    void OnCancel() override
    {
        calls.push_back("cancel");
        Dialog::OnCancel();
    }
    void OnClose() override
    {
        calls.push_back("close");
        // A close is only recorded here; the cancel that follows goes through OnCancel, which
        // gives the "close", "cancel" sequence.
        if (!refuseClose)
            OnCancel();
    }
    void OnCommand(int id) override
    {
        calls.push_back("command " + std::to_string(id));
        // The base handler is what turns ids 1 and 2 into OnOK and OnCancel; id 1026 only leaves
        // "command 1026".
        Dialog::OnCommand(id);
    }
    bool PreTranslateKey(QKeyEvent* event) override
    {
        // Returning true marks the key as handled, so the "Enter swallowed" case records nothing
        // after "init".
        return swallowEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    }
};

// Looks a button up by its control id, as the cases do for ids 1, 2 and 1026.
QPushButton* Button(Dialog& dialog, int id)
{
    return dialog.Item<QPushButton>(id);
}

TEST(GuiDialog, TheHookWorksTheDialogAndDoModalAnswersWhatItEndedWith)
{
    struct Case {
        const char* name;
        std::function<void(SampleDialog&)> act;
        int answer;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"OK button", [](SampleDialog& d) { QTest::mouseClick(Button(d, 1), Qt::LeftButton); }, zem::IDOK,
         {"init", "command 1", "ok"}},
        {"Cancel button", [](SampleDialog& d) { QTest::mouseClick(Button(d, 2), Qt::LeftButton); }, zem::IDCANCEL,
         {"init", "command 2", "cancel"}},
        // Escape cancels without passing the close handler (the close prompt of list pages).
        {"Escape", [](SampleDialog& d) { QTest::keyClick(d.GetDlgItem(1003), Qt::Key_Escape); }, zem::IDCANCEL,
         {"init", "cancel"}},
        {"close box", [](SampleDialog& d) { d.close(); }, zem::IDCANCEL, {"init", "close", "cancel"}},
        {"close box refused", [](SampleDialog& d) {
             // Set inside the callback, because the dialog only exists once DoModal is running.
             d.refuseClose = true;
             d.close();
             // Right after a refused close the dialog is still shown; the case's IDCANCEL answer
             // comes without OnCancel being recorded.
             EXPECT_TRUE(d.isVisible());
         },
         zem::IDCANCEL, {"init", "close"}},
        {"other command", [](SampleDialog& d) { QTest::mouseClick(Button(d, 1026), Qt::LeftButton); }, zem::IDCANCEL,
         {"init", "command 1026"}},
        {"Enter presses the default button", [](SampleDialog& d) { QTest::keyClick(d.GetDlgItem(1003), Qt::Key_Return); },
         zem::IDOK, {"init", "command 1", "ok"}},
        {"Enter swallowed by the key filter", [](SampleDialog& d) {
             d.swallowEnter = true;
             QTest::keyClick(d.GetDlgItem(1003), Qt::Key_Return);
         },
         zem::IDCANCEL, {"init"}},
    };
    // Each case gets its own scope and a fresh dialog, so flags and recorded calls never carry
    // over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScope scope([&](Dialog& dialog) {
            // The callback receives the base Dialog, so the cast is needed to reach the recording
            // fields.
            auto& sample = dynamic_cast<SampleDialog&>(dialog);
            EXPECT_TRUE(sample.isVisible());
            c.act(sample);
        });
        SampleDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(dialog.calls, c.calls);
        // Whatever ended the dialog, it is hidden once DoModal has returned.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(GuiDialog, ControlsByIdAndADialogEndedWhileBuilding)
{
    int hookCalls = 0;
    ModalScope scope([&](Dialog&) { ++hookCalls; });
    SampleDialog dialog;
    dialog.endWhileBuilding = true;
    // EndDialog(7) was called in OnInitDialog, so 7 is returned and the callback runs zero times.
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(hookCalls, 0);

    // The controls stay reachable by id after DoModal has returned, so texts and enabled states
    // can still be set and read.
    dialog.SetDlgItemText(1003, "初一（1）班");
    EXPECT_EQ(dialog.GetDlgItemText(1003), "初一（1）班");
    // Button text is returned as given, with the "&A" mnemonic marker kept.
    EXPECT_EQ(dialog.GetDlgItemText(1026), "添加(&A)");
    dialog.EnableItem(1026, false);
    EXPECT_FALSE(dialog.IsItemEnabled(1026));
    EXPECT_EQ(dialog.GetDlgCtrlID(dialog.GetDlgItem(2)), 2);
    // An unknown id gives nullptr from GetDlgItem and is ignored by SetDlgItemText.
    EXPECT_EQ(dialog.GetDlgItem(9999), nullptr);
    dialog.SetDlgItemText(9999, "nothing");  // no such control: nothing happens
    EXPECT_EQ(dialog.Caption(), "样例");
}

TEST(GuiDialog, NestedDialogsPassTheHookEachInTurn)
{
    std::vector<std::string> order;
    ModalScope scope([&](Dialog& dialog) {
        order.push_back(dialog.Caption());
        if (dialog.Caption() == "外层") {
            // Runs a nested modal loop from inside the outer dialog's callback; the same callback
            // fires again for the inner dialog, which is why "内层" follows "外层" in order.
            SampleDialog inner(&dialog);
            inner.SetCaption("内层");
            EXPECT_EQ(inner.DoModal(), zem::IDCANCEL);
            // Ending from inside the callback makes the outer DoModal return IDOK once the inner
            // dialog has finished.
            dialog.EndDialog(zem::IDOK);
        }
    });
    SampleDialog outer;
    outer.SetCaption("外层");
    EXPECT_EQ(outer.DoModal(), zem::IDOK);
    EXPECT_EQ(order, (std::vector<std::string>{"外层", "内层"}));
}

TEST(GuiDialog, DialogUnitsFollowTheFont)
{
    SampleDialog dialog;
    const zem::gui::DialogUnits& units = dialog.Units();
    EXPECT_GT(units.baseX, 3);
    EXPECT_GT(units.baseY, 8);
    // One horizontal unit is a quarter of baseX and one vertical unit an eighth of baseY, as X(4)
    // and Y(8) show.
    EXPECT_EQ(units.X(4), units.baseX);
    EXPECT_EQ(units.Y(8), units.baseY);
    EXPECT_EQ(dialog.width(), units.X(200));
    EXPECT_EQ(dialog.height(), units.Y(100));
    // The arguments are left, top, width and height in units: the height of 16 units gives Y(16),
    // which is 2 * baseY, and a left of 4 gives baseX.
    const zem::Rect rect = dialog.UnitsRect(4, 8, 40, 16);
    EXPECT_EQ(rect.left, units.baseX);
    EXPECT_EQ(rect.Height(), 2 * units.baseY);
}

TEST(GuiDialog, MessageBoxesFromAWorkerAreShownOnTheGuiThreadWhileItWaits)
{
    // Makes ShowMessage put up a QMessageBox, which the timer below looks for.
    zem::gui::InstallMessageBoxes();
    // Answers the box that comes up with 否 once it is there.
    QTimer answer;
    std::string shownText;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            shownText = box->text().toStdString();
            for (QAbstractButton* button : box->buttons()) {
                // The button is matched by its full text, mnemonic marker included.
                if (button->text() == QStringLiteral("否(&N)"))
                    button->click();
            }
        }
    });
    answer.start(10);

    std::atomic<bool> done{false};
    int result = 0;
    // ShowMessage is called off the GUI thread and blocks the worker until the box has been
    // answered.
    std::thread worker([&] {
        zem::MessageRequest request;
        request.text = "保存失败，要重试吗？";
        request.buttons = zem::MessageButtons::YesNo;
        request.icon = zem::MessageIcon::Question;
        result = zem::ShowMessage(request);
        done = true;
    });
    // The GUI thread keeps waiting here, for at most 10000 ms, while the box is shown and
    // answered; it returns false if the worker never finishes.
    EXPECT_TRUE(zem::gui::WaitWhile([&] { return !done.load(); }, 10000));
    worker.join();
    answer.stop();
    // Clears the message hook so later tests do not get GUI boxes.
    zem::SetMessageHook({});
    EXPECT_EQ(result, zem::IDNO);
    EXPECT_EQ(shownText, "保存失败，要重试吗？");
}

// A message naming every rule a change broke, hundreds of lines, stays within the screen: its first
// line and its question stay in sight, the lines between scroll, and its buttons answer.
TEST(GuiDialog, ALongMessageScrollsBetweenItsFirstAndLastLines)
{
    zem::gui::InstallMessageBoxes();
    // Limits the work area to 1024 by 700, so the height check below does not depend on the real
    // screen; the previous hook is put back at the end.
    const zem::gui::WorkAreaHook area = zem::gui::SetWorkAreaHook([] { return zem::Rect(0, 0, 1024, 700); });
    std::string text = "保存后以下课程违反了排课规则：\n";
    for (int i = 1; i <= 300; ++i)
        text += zem::Format("初一(%d)班 体育(秦平 操场)排在第1周周三下午第%d节，这是科目体育的固定不排课时间\n", i, i % 4 + 1);
    text += "是否仍然保存？";
    // Works the box once it is up, inside its own modal loop.
    QTimer answer;
    bool seen = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The scrolling part of a long message is found by its object name in a visible
            // top-level widget.
            auto* list = widget->isVisible() ? widget->findChild<QPlainTextEdit*>("zem_message_list") : nullptr;
            if (!list)
                continue;
            // Stopped first so the checks run once, not again every 10 ms while the box is still
            // closing.
            answer.stop();
            seen = true;
            EXPECT_LE(widget->frameGeometry().height(), 700);
            // The 300 middle lines are joined by 299 newlines; the first line and the question are
            // shown as labels instead.
            EXPECT_EQ(list->toPlainText().count('\n'), 299);
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the lines between scroll";
            std::vector<std::string> labels;
            for (const QLabel* label : widget->findChildren<QLabel*>())
                labels.push_back(label->text().toStdString());
            EXPECT_NE(std::find(labels.begin(), labels.end(), "保存后以下课程违反了排课规则："), labels.end());
            EXPECT_NE(std::find(labels.begin(), labels.end(), "是否仍然保存？"), labels.end());
            // Saves a picture of the box to the test-output folder for a person to look at.
            widget->grab().save(QString::fromStdString(std::string(ZEM_TEST_OUTPUT_DIR) + "/long-message.png"));
            QPushButton* yes = nullptr;
            for (QPushButton* button : widget->findChildren<QPushButton*>()) {
                EXPECT_TRUE(button->isVisible());
                // A button's bottom edge, mapped into the box, must lie within the box's height,
                // so no button is cut off.
                EXPECT_LE(button->mapTo(widget, QPoint(0, button->height())).y(), widget->height());
                if (button->text() == QStringLiteral("是(&Y)"))
                    yes = button;
            }
            // An ASSERT inside the lambda only returns from the lambda; the test then fails
            // through the unanswered box or seen.
            ASSERT_TRUE(yes);
            yes->click();
        }
    });
    answer.start(10);
    zem::MessageRequest request;
    request.text = text;
    request.buttons = zem::MessageButtons::YesNo;
    request.icon = zem::MessageIcon::Question;
    EXPECT_EQ(zem::ShowMessage(request), zem::IDYES);
    answer.stop();
    zem::SetMessageHook({});
    zem::gui::SetWorkAreaHook(area);
    EXPECT_TRUE(seen);
}

// A list of three columns: id (hidden), name, number.
void Fill(ReportList& list, const std::vector<std::pair<std::string, int>>& rows)
{
    // Column 0 has width 0, which hides the id text; each row's data is its number, so the text in
    // column 2 can be checked against the data.
    list.InsertColumn(0, "", ReportList::Align::Left, 0);
    list.InsertColumn(1, "名称");
    list.InsertColumn(2, "人数", ReportList::Align::Right);
    for (const auto& [name, number] : rows) {
        const int row = list.InsertItem(list.GetItemCount(), "id-" + name, static_cast<std::uintptr_t>(number));
        list.SetItemText(row, 1, name);
        list.SetItemText(row, 2, std::to_string(number));
    }
}

TEST(GuiReportList, RowsKeepTheirTextsDataChecksAndSelectionThroughSortsAndSwaps)
{
    ReportList list;
    // 张 comes before 李 in code point order and after it in GBK (pinyin) order.
    Fill(list, {{"张三", 3}, {"李四", 1}, {"王五", 2}, {"李四", 4}});
    ASSERT_EQ(list.GetItemCount(), 4);
    // Check boxes go in column 1, the name column.
    list.SetCheckBoxes(true, 1);
    list.SetCheck(0, true);
    list.SetSelected(0, true);
    list.SetSelected(2, true);

    // The comparator gets row indexes and compares the names in GBK order.
    list.SortItems([&](int a, int b) { return zem::CompareGbk(list.GetItemText(a, 1), list.GetItemText(b, 1)); });
    std::vector<std::string> names;
    std::vector<std::uintptr_t> data;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        names.push_back(list.GetItemText(row, 1));
        data.push_back(list.GetItemData(row));
        EXPECT_EQ(list.GetItemText(row, 2), std::to_string(list.GetItemData(row)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"李四", "李四", "王五", "张三"}));
    EXPECT_EQ(data, (std::vector<std::uintptr_t>{1, 4, 2, 3}));  // equal names keep their order
    // The selected rows (张三 at row 0 and 王五 at row 2) moved with their rows to 3 and 2, and 张三's
    // check went to row 3.
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(list.GetCheck(3));
    EXPECT_FALSE(list.GetCheck(0));

    // Swapping rows 0 and 3 carries text, data, check and selection: the selection {2, 3} becomes
    // {0, 2}.
    list.SwapItems(0, 3);
    EXPECT_EQ(list.GetItemText(0, 1), "张三");
    EXPECT_EQ(list.GetItemData(0), 3u);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 2}));
    // Data 4 belongs to the second 李四, which the sort placed at row 1.
    EXPECT_EQ(list.FindItemData(4), 1);
    EXPECT_EQ(list.FindItemData(99), -1);
}

// Rows removed at once, in runs of neighbours: the others keep their texts, data and selection,
// and a position outside the list is left out.
TEST(GuiReportList, DeletingManyRowsKeepsTheOthersWithTheirDataAndSelection)
{
    ReportList list;
    Fill(list, {{"甲", 0}, {"乙", 1}, {"丙", 2}, {"丁", 3}, {"戊", 4}, {"己", 5}, {"庚", 6}});
    list.SetSelected(4, true);
    list.SetSelected(6, true);
    // Position 9 is outside the seven rows, so 4 rows are deleted. 甲, 戊 and 庚 remain, and the
    // selected 戊 and 庚 now sit at rows 1 and 2.
    EXPECT_EQ(list.DeleteItems({1, 2, 3, 5, 9}), 4);
    std::vector<std::uintptr_t> data;
    for (int row = 0; row < list.GetItemCount(); ++row)
        data.push_back(list.GetItemData(row));
    EXPECT_EQ(data, (std::vector<std::uintptr_t>{0, 4, 6}));
    EXPECT_EQ(list.GetItemText(1, 1), "戊");
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.DeleteItems({0, 1, 2}), 3);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(GuiReportList, PositionsOutOfRangeAreSafe)
{
    ReportList empty;
    // With no column yet, a row cannot be inserted and -1 is returned.
    EXPECT_EQ(empty.InsertItem(0, "x"), -1);  // no columns yet
    ReportList list;
    Fill(list, {{"甲", 1}});
    // A position past the end appends, here at row 1; the insert at 0 then moves 甲 to row 1.
    EXPECT_EQ(list.InsertItem(99, "end"), 1);
    EXPECT_EQ(list.InsertItem(0, "front"), 0);
    EXPECT_EQ(list.GetItemText(0, 0), "front");
    EXPECT_FALSE(list.SetItemText(7, 1, "x"));
    EXPECT_FALSE(list.DeleteItem(-1));
    // Reads outside the list give an empty text and data 0, and selecting row 5 changes nothing.
    EXPECT_EQ(list.GetItemText(3, 1), "");
    EXPECT_EQ(list.GetItemData(-2), 0u);
    EXPECT_EQ(list.GetFirstSelected(), -1);
    list.SetSelected(5, true);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    // Deletes 甲, leaving "front" and "end".
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(list.GetItemCount(), 2);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(GuiReportList, UserActionsReachTheOwner)
{
    ReportList list;
    Fill(list, {{"甲", 1}, {"乙", 2}});
    list.SetCheckBoxes(true, 1);
    list.resize(300, 200);
    list.show();
    // Lets the shown list lay itself out, so the visual rectangles used below are real.
    QApplication::processEvents();

    std::vector<std::pair<int, bool>> checks;
    std::vector<int> columns;
    std::vector<int> doubleClicks;
    int selectionChanges = 0;
    list.onCheckChanged = [&](int row, bool checked) { checks.emplace_back(row, checked); };
    list.onColumnClick = [&](int column) { columns.push_back(column); };
    list.onDoubleClick = [&](int row) { doubleClicks.push_back(row); };
    list.onSelectionChanged = [&] { ++selectionChanges; };

    // Programmatic checks are not the user's.
    list.SetCheck(1, true);
    EXPECT_TRUE(checks.empty());

    const QRect cell = list.visualRect(list.model()->index(1, 2));
    // Clicking a cell selects its row and reports a selection change.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1}));
    EXPECT_GT(selectionChanges, 0);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubleClicks, (std::vector<int>{1}));

    // The check box sits at the left of column 1.
    const QRect nameCell = list.visualRect(list.model()->index(0, 1));
    // Setting the check state through the model, as a click on the box would, does reach
    // onCheckChanged with row 0 and true.
    list.model()->setData(list.model()->index(0, 1), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(checks, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_TRUE(nameCell.isValid());

    auto* header = list.horizontalHeader();
    // Clicks 5 pixels inside the header section of column 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(columns, (std::vector<int>{2}));
    // The view never sorts by itself.
    EXPECT_EQ(list.GetItemText(0, 1), "甲");
}

}  // namespace

namespace {

TEST(GuiFileDialogs, FiltersAsTheProgramWritesThemAndTheTestHook)
{
    // Program filters are description|patterns pairs ending in "||"; ';' between patterns becomes
    // a space, and "*.*" becomes "*".
    EXPECT_EQ(zem::gui::ToToolkitFilter("Excel文件|*.xlsx;*.xls|所有文件|*.*||"),
              "Excel文件 (*.xlsx *.xls);;所有文件 (*)");
    EXPECT_EQ(zem::gui::ToToolkitFilter(""), "");

    std::vector<zem::gui::FileDialogRequest> asked;
    // The hook replaces the real dialog: it answers a path for Folder requests and an empty
    // string, meaning cancelled, for the others. The previous hook is put back afterwards.
    auto previous = zem::gui::SetFileDialogHook([&](const zem::gui::FileDialogRequest& request) {
        asked.push_back(request);
        return request.kind == zem::gui::FileDialogRequest::Kind::Folder ? std::string("/tmp/备份/") : std::string();
    });
    zem::gui::FileDialogRequest folder;
    folder.kind = zem::gui::FileDialogRequest::Kind::Folder;
    folder.title = "选择备份位置";
    EXPECT_EQ(zem::gui::ChooseFile(nullptr, folder), "/tmp/备份/");
    EXPECT_EQ(zem::gui::ChooseFile(nullptr, {}), "");  // cancelled
    zem::gui::SetFileDialogHook(std::move(previous));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "选择备份位置");
}

}  // namespace
