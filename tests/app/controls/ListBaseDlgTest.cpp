/*
 * Tests CListBaseDlg through TestPage, which fills a three-column list (id, name, count) with rows
 * that each carry a CZemObject pointer as item data. Each test stores its actions in the page's
 * act callback. RunPage shows the page modally and installs a ModalScope hook that runs act when
 * the page itself is shown and onFind when a CListFindDlg opened from it is shown. The cases cover
 * button enabling, moving and sorting rows, name validation, find, keys, the save prompt on
 * closing, the button column and printing to PDF. ScriptedMessages records the message boxes and
 * supplies their answers.
 */
#include "support/FakeAppServices.h"
#include "support/PdfPages.h"
#include "support/ScreenTestSupport.h"

#include "app/controls/HoverButton.h"
#include "app/controls/ListBaseDlg.h"
#include "base/ScheduleTask.h"
#include "base/ZemObject.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using zem::gui::Dialog;
using zem::gui::ReportList;

// Text for one row; AddRow puts name in column 1 and count in column 2.
struct Row {
    std::string name;
    std::string count;
};

// A page of named objects: column 0 the id, 1 the name, 2 a number. Rows own CZemObjects.
class TestPage : public CListBaseDlg {
public:
    // gradeOrder sets m_gradeOrderSort, which the sort test shows switches sorting from GBK order
    // to grade order for names such as 高一, 高二 and 高三.
    explicit TestPage(std::vector<Row> rows, bool gradeOrder = false) : m_rows(std::move(rows))
    {
        m_title = "班级信息";
        m_gradeOrderSort = gradeOrder;
    }

    // The base columns come first, then the three test columns; column 0 holds the object's id at
    // width 0, so it is not shown.
    void InitColumns() override
    {
        CListBaseDlg::InitColumns();
        ReportList* list = GetList();
        list->InsertColumn(0, "ID", ReportList::Align::Left, 0);
        list->InsertColumn(1, "班级名称", ReportList::Align::Left, 260);
        list->InsertColumn(2, "人数", ReportList::Align::Center, 100);
        // Rows are added only after all three columns exist, since AddRow writes columns 1 and 2.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            AddRow(m_rows[i].name, m_rows[i].count);
    }

    // Ids are numbered from 1 in insertion order, so the first row's object is "id1" and the third
    // is "id3"; the deletion test relies on this.
    void AddRow(const std::string& name, const std::string& count)
    {
        auto* object = new CZemObject;
        object->SetId("id" + std::to_string(++m_nextId));
        object->SetName(name);
        ReportList* list = GetList();
        // Inserting at the current item count appends the row; the object's address is kept as the
        // row's item data so moves and sorts can be checked to carry it.
        const int row = list->InsertItem(list->GetItemCount(), object->GetId(), reinterpret_cast<std::uintptr_t>(object));
        list->SetItemText(row, 1, name);
        list->SetItemText(row, 2, count);
    }

    // Reads column 1 from top to bottom, giving the visible order after a move, sort or delete.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < GetList()->GetItemCount(); ++row)
            names.push_back(GetList()->GetItemText(row, 1));
        return names;
    }

    // Each row's object still is the one made for its name.
    bool RowsKeepTheirObjects() const
    {
        // An empty list passes; a row fails if it has no object or if its object's name or id
        // differs from columns 1 and 0.
        for (int row = 0; row < GetList()->GetItemCount(); ++row) {
            const auto* object = GetList()->GetItemPtr<CZemObject>(row);
            if (!object || object->GetName() != GetList()->GetItemText(row, 1) ||
                object->GetId() != GetList()->GetItemText(row, 0))
                return false;
        }
        return true;
    }

    // Clears first, so afterwards exactly the given rows are selected.
    void Select(std::initializer_list<int> rows)
    {
        GetList()->ClearSelectedRows();
        for (int row : rows)
            GetList()->SetSelected(row, true);
    }

    // Set by each test before RunPage; act runs once the page is shown, onFind each time a find
    // dialog opens from it.
    std::function<void(TestPage&)> act;
    std::function<void(CListFindDlg&)> onFind;

private:
    std::vector<Row> m_rows;
    int m_nextId = 0;
};

// Runs the page modally; its actions and those of the find dialogs it opens run inside the hook.
int RunPage(TestPage& page)
{
    // The hook is called for each dialog shown while the scope is alive.
    ModalScope scope([&](Dialog& dialog) {
        // The find dialog is checked first and returns early, so showing it does not run the
        // page's act a second time.
        if (auto* find = dynamic_cast<CListFindDlg*>(&dialog)) {
            if (page.onFind)
                page.onFind(*find);
            return;
        }
        // Any other dialog, such as a message box, runs nothing here.
        if (&dialog == &page && page.act)
            page.act(page);
    });
    // Returns the page's modal result, which the save-prompt test checks.
    return page.DoModal();
}

// Counts start at 30, so Rows({"A", "B"}) gives "30" and "31".
std::vector<Row> Rows(std::initializer_list<const char*> names)
{
    std::vector<Row> rows;
    int n = 30;
    for (const char* name : names)
        rows.push_back({name, std::to_string(n++)});
    return rows;
}

// Cases: edit, delete, up and down need a selected row; sort needs at least two rows whatever the
// selection; add is always enabled; the status line always gives the row count.
TEST(ListBaseDlg, ButtonsFollowTheRowsAndTheSelection)
{
    struct Case {
        int rows;
        bool selected;
        bool rowButtons;  // 修改 删除 上移 下移
        bool sort;
    };
    // For example {2, false, false, true}: two rows, none selected, so sort is on and the row
    // buttons are off.
    const Case cases[] = {{0, false, false, false}, {1, false, false, false}, {1, true, true, false},
                          {2, false, false, true},  {2, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.selected ? " selected" : ""));
        std::vector<Row> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back({"班" + std::to_string(i), "40"});
        TestPage page(rows);
        page.act = [&](TestPage& p) {
            if (c.selected)
                p.Select({0});
            for (int id : {CListBaseDlg::IDC_EDIT, CListBaseDlg::IDC_DELETE, CListBaseDlg::IDC_MOVE_UP,
                           CListBaseDlg::IDC_MOVE_DOWN})
                EXPECT_EQ(p.IsItemEnabled(id), c.rowButtons) << id;
            EXPECT_EQ(p.IsItemEnabled(CListBaseDlg::IDC_SORT), c.sort);
            EXPECT_TRUE(p.IsItemEnabled(CListBaseDlg::IDC_ADD));
            EXPECT_EQ(p.GetStatusText(),
                      zem::Format("当前共有 %d 条记录。（按住Ctrl或Shift键，再用鼠标单击可以多选；Ctrl+A全选）", c.rows));
        };
        RunPage(page);
    }
}

TEST(ListBaseDlg, MovingRowsCarriesTheirObjectsAndMarksThePageModified)
{
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        bool up;
        std::vector<std::string> names;
        std::vector<int> selectedAfter;
    };
    // Tracing the first case: C and D (rows 2 and 3) move up one, B drops below them to give A C D
    // B E, and the selection follows the block to rows 1 and 2.
    const Case cases[] = {
        {"a block moves up", {2, 3}, true, {"A", "C", "D", "B", "E"}, {1, 2}},
        {"a block moves down", {1, 2}, false, {"A", "D", "B", "C", "E"}, {2, 3}},
        {"a single row at the top stays", {0}, true, {"A", "B", "C", "D", "E"}, {0}},
        {"a single row at the bottom stays", {4}, false, {"A", "B", "C", "D", "E"}, {4}},
        // The ascending pass swaps row 1 with row 0 without looking at row 0's selection.
        {"a block at the top edge", {0, 1}, true, {"B", "A", "C", "D", "E"}, {0}},
        {"a block at the bottom edge", {3, 4}, false, {"A", "B", "C", "E", "D"}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page(Rows({"A", "B", "C", "D", "E"}));
        page.act = [&](TestPage& p) {
            p.Select(c.selected);
            // Both the move and the checks below run inside the page's modal loop.
            QTest::mouseClick(p.GetDlgItem(c.up ? CListBaseDlg::IDC_MOVE_UP : CListBaseDlg::IDC_MOVE_DOWN),
                              Qt::LeftButton);
            EXPECT_EQ(p.Names(), c.names);
            EXPECT_EQ(p.GetList()->GetSelectedRows(), c.selectedAfter);
            EXPECT_TRUE(p.RowsKeepTheirObjects());
            // Any click on a move button marks the page modified, adds the unsaved suffix to the
            // caption and gives the save button the highlighted background, even when no row
            // moves.
            EXPECT_TRUE(p.IsModified());
            EXPECT_EQ(p.Caption(), "班级信息 (已修改,未保存)");
            EXPECT_EQ(p.Item<CHoverButton>(CListBaseDlg::IDC_SAVE)->GetBkColor(), zem::RGB(255, 255, 200));
        };
        RunPage(page);
    }
}

TEST(ListBaseDlg, SortingOrdersByGbkOrGradeAndKeepsObjects)
{
    // 张 comes before 李 in Unicode but after it in GBK (pinyin) order; 一 二 三 sort as 二 三 一 in
    // GBK and as grades only with grade order on.
    struct Case {
        bool gradeOrder;
        std::vector<std::string> sorted;
    };
    // In both orders the ASCII names come before the Chinese ones, and 李四 comes before 张三; only
    // the position of the 高一, 高二 and 高三 names depends on grade order.
    const Case cases[] = {
        {false, {"Grade b", "grade C", "高二（1）班", "高三（1）班", "高一（2）班", "李四", "张三"}},
        {true, {"Grade b", "grade C", "高一（2）班", "高二（1）班", "高三（1）班", "李四", "张三"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradeOrder ? "grade order" : "GBK order");
        TestPage page(Rows({"张三", "高三（1）班", "grade C", "李四", "高一（2）班", "Grade b", "高二（1）班"}),
                      c.gradeOrder);
        page.act = [&](TestPage& p) {
            // Row 0 (张三) is selected before sorting; after the sort the selection has followed it
            // to the last row.
            p.Select({0});
            QTest::mouseClick(p.GetDlgItem(CListBaseDlg::IDC_SORT), Qt::LeftButton);
            EXPECT_EQ(p.Names(), c.sorted);
            EXPECT_TRUE(p.RowsKeepTheirObjects());
            EXPECT_EQ(p.GetList()->GetItemText(p.GetList()->GetFirstSelected(), 1), "张三");
            EXPECT_TRUE(p.IsModified());
        };
        RunPage(page);
    }
}

TEST(ListBaseDlg, ValidateRefusesDuplicatesBlankNamesAndCharactersTheFilesCannotHold)
{
    struct Case {
        const char* name;
        std::string candidate;
        int replace;
        bool quiet;
        bool accepted;
        std::string message;  // empty: no box
    };
    // Names are compared after normalising: ASCII parentheses become full-width, case is ignored,
    // and blanks and line feeds are removed. The message shows the candidate in that form. A
    // full-width digit or letter still matches the list's half-width name, and the message then
    // also quotes the name the list holds. quiet refuses without a box. replace 1 leaves the
    // selected row out of the duplicate check.
    const Case cases[] = {
        {"new name", "初一（2）班", 0, false, true, ""},
        {"ASCII parentheses", "初一(1)班", 0, false, false, "初一（1）班 已存在"},
        {"letter case", "GRADE A", 0, false, false, "GRADEA 已存在"},
        {"blanks and line feeds", "高一 1\n班", 0, false, false, "高一1班 已存在"},
        // Full-width forms as an input method types them: the name the list holds is said too.
        {"a full-width digit", "初一(１)班", 0, false, false, "初一（１）班 已存在（“初一（1）班”）"},
        {"full-width letters", "ＧＲＡＤＥ Ａ", 0, false, false, "ＧＲＡＤＥＡ 已存在（“Grade A”）"},
        {"quiet duplicate", "grade a", 0, true, false, ""},
        {"replacing the selected row with its own name", "Grade A", 1, false, true, ""},
        {"replacing the selected row with another row's name", "初一（1）班", 1, false, false, "初一（1）班 已存在"},
        {"blank name", "  \n ", 0, false, false, "名称不能为空"},
        {"a character GBK cannot hold", "王\xF0\xA0\x80\x80", 0, false, false,
         "不能使用字符“\xF0\xA0\x80\x80”：它无法保存到排课文件中，请换用其他字符。"},
    };
    // Row 1 is "Grade A"; selecting it is what lets the replace cases use the selected row.
    TestPage page(Rows({"初一（1）班", "Grade A", "高一 1班"}));
    page.act = [&](TestPage& p) {
        p.Select({1});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh ScriptedMessages for each case, so each case sees only its own boxes.
            ScriptedMessages messages;
            CPageNotify notify;
            notify.replace = c.replace;
            notify.quiet = c.quiet;
            const CPageRow cells{c.candidate, "45"};
            // When a box is shown, its text is also left in notify.message.
            EXPECT_EQ(p.Validate(&cells, &notify), c.accepted);
            if (c.message.empty()) {
                EXPECT_TRUE(messages.messages.empty());
            } else {
                EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
                EXPECT_EQ(notify.message, c.message);
            }
        }
        // No cells and no notify: refused.
        EXPECT_FALSE(p.Validate(nullptr, nullptr));
    };
    RunPage(page);
}

TEST(ListBaseDlg, FindCyclesThroughTheHitsAndWrapsAround)
{
    TestPage page(Rows({"初一（1）班", "初一（2）班", "高一（1）班", "初二（1）班"}));
    page.act = [](TestPage& p) {
        p.Select({3});
        QTest::mouseClick(p.GetDlgItem(CListBaseDlg::IDC_FIND), Qt::LeftButton);
    };
    // Made outside onFind so it records every box of the run; the final count of 3 is two
    // empty-text prompts and one not-found message.
    ScriptedMessages messages;
    page.onFind = [&](CListFindDlg& find) {
        auto* edit = find.Item<QLineEdit>(CListFindDlg::IDC_FIND_TEXT);
        auto* next = find.GetDlgItem(zem::IDOK);
        // Clicking next with empty text shows a prompt and selects nothing.
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"请输入查找的内容"});

        edit->insert(QString::fromUtf8("初"));
        std::vector<int> hits;
        // The search starts after the selected row 3 and wraps: 0 and 1 match 初, 2 (高一) does not,
        // then 3, then back to 0.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(next, Qt::LeftButton);
            hits.push_back(find.GetRequest().row);
            // Each hit is selected and the one before it deselected.
            EXPECT_TRUE(page.GetList()->IsSelected(hits.back()));
        }
        EXPECT_EQ(hits, (std::vector<int>{0, 1, 3, 0}));
        // Moving to the next hit clears the earlier selection of row 1.
        EXPECT_FALSE(page.GetList()->IsSelected(1));
        EXPECT_TRUE(find.isVisible());  // the dialog stays open

        edit->setText(QString::fromUtf8("id1"));  // the hidden id column is never searched
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(messages.Texts().back(), "没有找到：id1");
        // A miss keeps the last hit's row, 0.
        EXPECT_EQ(find.GetRequest().row, 0);

        // Names are read as everywhere: typed half-width, the page's full-width form is found.
        edit->setText(QString::fromUtf8("高一(1"));
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(find.GetRequest().row, 2);
        // A full-width space followed by a space counts as empty input, and the last row, 2, is
        // kept.
        edit->setText(QString::fromUtf8("\u3000 "));
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(messages.Texts().back(), "请输入查找的内容");
        EXPECT_EQ(find.GetRequest().row, 2);
        // Escape closes the find dialog; the page's own act has already finished.
        QTest::keyClick(edit, Qt::Key_Escape);
    };
    RunPage(page);
    // Checked after the modal page has returned, so the count covers the whole run.
    EXPECT_EQ(messages.messages.size(), 3u);
}

TEST(ListBaseDlg, KeysSelectAllDeleteAndNeverClose)
{
    TestPage page(Rows({"A", "B", "C"}));
    page.act = [](TestPage& p) {
        // Keys are sent to a button rather than the list to show that the page handles them
        // whatever has focus.
        QWidget* other = p.GetDlgItem(CListBaseDlg::IDC_ADD);
        QTest::keyClick(other, Qt::Key_Escape);
        QTest::keyClick(other, Qt::Key_Return);
        // Neither Escape nor Return ends the page.
        EXPECT_FALSE(p.IsEnded());
        QTest::keyClick(p.GetList(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(p.GetList()->GetSelectedCount(), 3);
        p.Select({0, 2});
        QTest::keyClick(other, Qt::Key_Delete);  // focus elsewhere: still deletes
        EXPECT_EQ(p.Names(), std::vector<std::string>{"B"});
        // The ids of deleted rows are reported bottom-up: row 2 (id3) before row 0 (id1).
        EXPECT_EQ(p.GetDeletedIds(), (std::vector<std::string>{"id3", "id1"}));
        EXPECT_TRUE(p.RowsKeepTheirObjects());
        // rfind from position 0 returning 0 tests that the status starts with this text.
        EXPECT_EQ(p.GetStatusText().rfind("当前共有 1 条记录。", 0), 0u);
        EXPECT_FALSE(p.IsItemEnabled(CListBaseDlg::IDC_DELETE));
    };
    RunPage(page);
}

TEST(ListBaseDlg, TheCloseBoxAndCancelAskToSave)
{
    // The folder, task and services are shared by all cases; each case points the task's folder to
    // a writable or unwritable place.
    TempFolder folder;
    CScheduleTask task;
    FakeAppServices services;
    services.task = &task;

    struct Case {
        const char* name;
        bool modified;
        int answer;         // to "列表内容已修改,要保存吗?"
        bool canSave;       // the task's folder can be written
        bool cancelButton;  // 取消 instead of the close box
        bool staysOpen;
    };
    const Case cases[] = {
        {"unmodified", false, zem::IDYES, true, false, false},
        {"No closes without saving", true, zem::IDNO, true, false, false},
        {"Yes saves and closes", true, zem::IDYES, true, false, false},
        {"Yes with a failing save stays open", true, zem::IDYES, false, false, true},
        // 取消 would throw the unsaved rows away too: it asks, and its own 取消 keeps the page open.
        {"取消 asks, and Yes saves and closes", true, zem::IDYES, true, true, false},
        {"取消 asked, 取消 stays open", true, zem::IDCANCEL, true, true, true},
        {"取消 unmodified closes without a box", false, zem::IDYES, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A nested path that does not exist makes saving fail.
        task.GetTaskInfo().SetTaskFolder(c.canSave ? folder.path() : folder.path() + "missing/deeper/");
        // Removes the file an earlier case saved, so its existence below reflects only this case.
        std::filesystem::remove(folder.path() + "input.xml");
        TestPage page(Rows({"A"}));
        // The answer is queued for the first box shown.
        ScriptedMessages messages({c.answer});
        page.act = [&](TestPage& p) {
            if (c.modified)
                p.SetModified(true);
            if (c.cancelButton)
                QTest::mouseClick(p.GetDlgItem(zem::IDCANCEL), Qt::LeftButton);
            else
                p.close();
            EXPECT_EQ(p.IsEnded(), !c.staysOpen);
            if (c.staysOpen) {
                EXPECT_TRUE(p.IsModified());
                EXPECT_EQ(p.Caption(), "班级信息 (已修改,未保存)");
                // A page that stays open is ended here so DoModal returns.
                p.EndDialog(zem::IDCANCEL);
            }
        };
        // The result is IDCANCEL in every case, including after a successful save.
        EXPECT_EQ(RunPage(page), zem::IDCANCEL);
        const bool asked = c.modified;
        // A modified page must have shown at least one box before messages[0] is read.
        ASSERT_FALSE(messages.messages.empty() && asked);
        if (asked) {
            EXPECT_EQ(messages.messages[0].text, "列表内容已修改,要保存吗?");
            EXPECT_EQ(messages.messages[0].buttons,
                      c.cancelButton ? zem::MessageButtons::YesNoCancel : zem::MessageButtons::YesNo);
            EXPECT_EQ(messages.messages[0].icon, zem::MessageIcon::Question);
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
        // input.xml exists only when the prompt was shown, answered Yes and the folder could be
        // written.
        const bool saved = asked && c.answer == zem::IDYES && c.canSave;
        EXPECT_EQ(std::filesystem::exists(folder.path() + "input.xml"), saved);
    }
}

TEST(ListBaseDlg, ButtonsCanBeInsertedIntoAndRemovedFromTheColumn)
{
    TestPage page(Rows({"A"}));
    page.act = [](TestPage& p) {
        const auto& column = p.GetButtonColumn();
        QWidget* add = p.GetDlgItem(CListBaseDlg::IDC_ADD);
        QWidget* edit = p.GetDlgItem(CListBaseDlg::IDC_EDIT);
        const int addTop = add->y(), editTop = edit->y();
        // The import button is not part of this page's column.
        EXPECT_EQ(std::find(column.begin(), column.end(), p.GetDlgItem(CListBaseDlg::IDC_IMPORT)), column.end());

        auto* batch = new CHoverButton;
        ASSERT_TRUE(batch->CreateButton(&p, "批量添加(&T)", 1237));
        // The new button takes add's place, and add and every button below it move down by the new
        // button's height plus the 6-pixel gap.
        p.InsertButton(batch, add, 6);
        EXPECT_EQ(batch->y(), addTop);
        EXPECT_EQ(add->y(), addTop + batch->height() + 6);
        EXPECT_EQ(edit->y(), editTop + batch->height() + 6);
        EXPECT_EQ(column.front(), batch);

        // Removing add hides it and moves the buttons below it up; edit returns to its original
        // place.
        p.RemoveButton(add);
        EXPECT_FALSE(add->isVisible());
        EXPECT_EQ(edit->y(), editTop);
        SaveScreenshot(&p, "list_page_buttons");
    };
    RunPage(page);
}

}  // namespace

namespace {

TEST(ListBaseDlg, PrintsTheTitleHeaderAndRowsWithoutTheIdColumn)
{
    TempFolder folder;
    const std::string pdf = folder.path() + "list.pdf";
    std::vector<Row> rows;
    // Counts are 40 plus i mod 7: row 1 gets 41 and row 30 gets 42 (30 mod 7 is 2), matching the
    // checks below.
    for (int i = 1; i <= 30; ++i)
        rows.push_back({zem::Format("初一（%d）班", i), std::to_string(40 + i % 7)});
    TestPage page(rows);
    int dialogs = 0;
    // Replaces the printer dialog for this test; the earlier hook is restored after the page
    // closes.
    const auto previous = zem::gui::SetPrintDialogHook([&](QPrinter& printer) {
        // The first print is cancelled at the printer choice, the second goes to a file.
        if (++dialogs == 1)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    ScriptedMessages messages;
    page.act = [&](TestPage& p) {
        QTest::mouseClick(p.GetDlgItem(CListBaseDlg::IDC_PRINT), Qt::LeftButton);
        // A cancelled printer choice writes no file.
        EXPECT_FALSE(std::filesystem::exists(pdf));
        QTest::mouseClick(p.GetDlgItem(CListBaseDlg::IDC_PRINT), Qt::LeftButton);
        p.Select({2});
        SaveScreenshot(&p, "list_page_30_rows");
    };
    RunPage(page);
    zem::gui::SetPrintDialogHook(previous);
    // Neither print showed a message box.
    EXPECT_TRUE(messages.messages.empty());

    RenderPage(pdf, 1, TestOutputPath("list_page_printed.png"), 60);
    const std::vector<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    std::vector<std::string> lines;
    for (const PdfPage& printed : pages)
        for (const PdfLine& line : printed.Lines())
            lines.push_back(line.text);
    // At least 32 lines: title, header and 30 rows, gathered across all pages in order.
    ASSERT_GE(lines.size(), 32u);
    EXPECT_EQ(lines[0], "班级信息");
    // The header joins only the name and count columns; no ID heading.
    EXPECT_EQ(lines[1], "班级名称人数");
    EXPECT_EQ(lines[2], "初一（1）班41");
    EXPECT_EQ(lines[31], "初一（30）班42");
    // No printed line contains "id", so no row's id is printed.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("id"), std::string::npos) << line;
}

}  // namespace
