// The print preview as a user works it: its tool bar by mode and page, the page settings that
// change the job at once, the banner list and its editor, and the title box.
#include "support/HelperSchool.h"
#include "support/PixelProbes.h"
#include "support/PrintTestSupport.h"
#include "support/ScreenTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/MessageRecorder.h"
#include "support/PdfPages.h"
#include "support/PrintProgressSupport.h"
#include "support/TempFolder.h"

#include "app/output/BannerRowDlg.h"
#include "app/output/BannerSettingsDlg.h"
#include "app/output/PreviewPageWnd.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/PrintSettingsDlg.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ReportList.h"
#include "platform/Text.h"
#include "app/output/PrintSheet.h"
#include "app/taskhelper/TaskHelper.h"
#include "testing/generator/SchoolGenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using zem::gui::Dialog;
using P = CPrintPreviewDlg;
using S = CPrintSettingsDlg;
using B = CBannerSettingsDlg;

// Each test adds copies of timetables to the sheet and then opens the preview. Every modal dialog
// that opens meanwhile is routed by its type to the test's own steps. The fixture's defaults for
// the page settings come from services.layout, which the tests set before opening and read back
// afterwards.
class PreviewTest : public testing::Test {
protected:
    // The sheet is given &school.task, which works because school is declared before sheet and so
    // is built first. Placing "p1" at N(0, 0, 0) gives class c1's table a lesson to draw.
    PreviewTest() : sheet(&school.task) { school.Place("p1", HelperSchool::N(0, 0, 0)); }

    // Runs the preview of `tables` copies in the mode; `work` works it once the job is counted.
    // Banner editors that open meanwhile are worked by the steps queued in `editors`, in turn.
    void RunPreview(int tables, int mode, const std::function<void(P&)>& work)
    {
        // The copies are added before ShowPreview, so the count made when the preview opens covers
        // them. A test passes 0 when SixAPageWithARoomCutShort has already filled the sheet.
        sheet.AddCopies(tables, "c1", school.ClassTable("c1"));
        // The lambda runs for each dialog shown while the scope lives and picks its steps by the
        // dialog's dynamic type. The preview's branch ends it with IDCANCEL, and that is what lets
        // ShowPreview return.
        ModalScope modal([&](Dialog& shown) {
            if (auto* preview = dynamic_cast<P*>(&shown)) {
                // The test's steps wait for the first count, so they always see a counted job
                // unless a latch holds the count back.
                WaitForCount(*preview);
                work(*preview);
                preview->EndDialog(zem::IDCANCEL);
            } else if (auto* progress = dynamic_cast<CPrintProgressDlg*>(&shown)) {
                // A test that needs to click inside the progress window sets progressStep;
                // otherwise the window is served until it closes.
                if (progressStep)
                    progressStep(*progress);
                else
                    ServePrintProgress(*progress);
            } else if (auto* editor = dynamic_cast<CBannerRowDlg*>(&shown)) {
                // Queued editor steps are used first in, first out, so a test queues them in the
                // order its clicks open editors. An editor that opens with none queued fails the
                // test.
                ASSERT_FALSE(editors.empty()) << "a banner editor opened unasked";
                auto step = std::move(editors.front());
                editors.pop_front();
                step(*editor);
            } else {
                ADD_FAILURE() << "unexpected dialog " << shown.Caption();
            }
        });
        // The second argument is false here, which is the regular job.
        // ATemporaryJobIsCountedWithItsOwnTitle passes true to get the temporary title template.
        sheet.ShowPreview(mode, false);
    }

    // Six a page, a shared room's cell too small for its two lessons: page 1 prints whole, pages 2
    // and 3 hold six and one copy of the room's table. The warning's words for them.
    std::string SixAPageWithARoomCutShort()
    {
        // Lessons q2 and w2 are both placed at N(0, 0, 0) in room r2, so one cell of the room's
        // combined table holds two lessons.
        school.b.Room("r2", "物理实验室", 3);
        school.Place("q2", HelperSchool::N(0, 0, 0), 0, "r2");
        school.Place("w2", HelperSchool::N(0, 0, 0), 0, "r2");
        // TableLayout 4 prints six tables a page, the same as the large job's page total of (count
        // + 5) / 6. The 13 copies give page 1 six of c1, page 2 six of r2 and page 3 the last r2.
        // That is why the returned text names pages 2 and 3 with 6 and 1 lessons, 7 in all.
        services.layout.TableLayout = 4;
        sheet.AddCopies(6, "c1", school.ClassTable("c1"));
        sheet.AddCopies(7, "r2", &school.task.GetRoom("r2")->GetCombineTable(true), TABLE_ROOM);
        return "第 2 页（6 节）、第 3 页（1 节）共 7 节课的文字放不下";
    }

    // A real mouse click on the item, so the dialog's own handlers run just as they would for a
    // user.
    static void Click(Dialog& dialog, int id) { QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton); }
    // The settings and banner panels belong to the preview's page window, so they exist only while
    // the preview is open.
    static S& Settings(P& preview) { return *preview.GetPageWnd()->GetSettingsDlg(); }
    static B& Banners(P& preview) { return *preview.GetPageWnd()->GetBannerDlg(); }
    // Chooses the entry of a combo box as the user does.
    static void Choose(Dialog& dialog, int id, int index)
    {
        // In Qt, setCurrentIndex alone does not emit activated, which is emitted only for user
        // choices. The explicit emit makes the dialog react as it would to the user.
        auto* combo = dialog.Item<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Select(zem::gui::ReportList& list, int row)
    {
        // Clearing first leaves exactly one selected row, because delete and modify act on the
        // selection.
        list.ClearSelectedRows();
        list.SetSelected(row, true);
    }
    static std::vector<bool> PagingEnabled(P& preview)
    {
        // The order is first, previous, next, last, so an expected vector such as {false, false,
        // true, true} means "on the first page".
        std::vector<bool> enabled;
        for (const int id : {P::ID_FIRST_PAGE, P::ID_PREVIOUS_PAGE, P::ID_NEXT_PAGE, P::ID_LAST_PAGE})
            enabled.push_back(preview.IsItemEnabled(id));
        return enabled;
    }

    // Holds the page layout, the task the export settings use, and the count of layout saves; the
    // tests read and write services.layout directly.
    PrintServices services;
    HelperSchool school;
    TestPrintSheet sheet;
    // The steps for banner editors, consumed in order by RunPreview's modal handler; the banner
    // test checks at the end that all of them ran.
    std::deque<std::function<void(CBannerRowDlg&)>> editors;
    // Works the print progress window when set; else it is served until it closes.
    std::function<void(CPrintProgressDlg&)> progressStep;
};

// withTask decides whether services.task points at the school. pages is the page total expected in
// the caption, and periods is the number of lesson rows that fit in the grid.
struct SettingsCase {
    bool withTask;
    int pages;
    int periods;
};

// With the task, the three classes' saved tables fill 3 pages of 7 periods each. Without it, the
// settings show one empty week of 8 periods.
TEST_F(PreviewTest, TheExportSettingsShowTheSavedClassTimetablesOrAnEmptyWeekOfEightPeriods)
{
    // Saved lessons, and working copies emptied as a window left them unsaved.
    for (const char* id : {"c1", "c2", "c3"}) {
        // Each class's table is saved and then its working copy is emptied. If the preview drew
        // the working copies, the pages would show no lessons.
        school.task.GetClass(id)->SaveTempTable();
        *school.ClassTable(id) = CCourseTable();
    }
    // Each case opens its own preview through ShowExportSettings, and the handler below checks and
    // closes it.
    const std::vector<SettingsCase> cases = {{true, 3, 7}, {false, 1, 8}};
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.withTask);
        services.task = c.withTask ? &school.task : nullptr;
        ModalScope modal([&](Dialog& shown) {
            auto* preview = dynamic_cast<P*>(&shown);
            ASSERT_NE(preview, nullptr);
            WaitForCount(*preview);
            EXPECT_EQ(preview->Caption(),
                      "Tavelin - 周课表导出预览 ( 第 1 页 共 " + std::to_string(c.pages) + " 页 )");
            // The page is drawn first, and the heights are read from services.layout afterwards.
            preview->GetPageWnd()->PageImage();
            const CWeekTablePageLayout& l = services.layout;
            // The rows are the grid's height left after the header and the banner, divided by the
            // row height. For example, a grid of 400 with a header of 40, no banner and rows of 45
            // gives 360 / 45 = 8 periods.
            const int rows = (l.gridHeight - l.headerHeight - l.bannerHeight) / l.rowHeight;
            EXPECT_EQ(rows, c.periods);
            preview->EndDialog(zem::IDCANCEL);
        });
        ShowExportSettings();
    }
    // After the settings close, c1's emptied working copy holds its placed lesson again.
    EXPECT_TRUE(school.ClassTable("c1")->IsUsed(HelperSchool::N(0, 0, 0)));
}

// The mode's caption title, whether the print and export buttons exist, whether the print-mode
// control shows (the sheet-type control shows otherwise), and a screenshot name, empty for none.
struct ModeCase {
    int mode;
    std::string title;
    bool print;
    bool exportButton;
    bool printModeShown;
    std::string screenshot;
};

// Every mode's single table makes a one-page job, so all four paging buttons are disabled. Only
// the print mode shows 打印 and the print-mode control, and only the export mode shows 导出.
TEST_F(PreviewTest, TheModeDecidesPrintAndExportAndAOnePageJobCannotPage)
{
    const std::vector<ModeCase> cases = {
        {PREVIEW_PRINT, "打印预览", true, false, true, "print-preview-mode-0"},
        {PREVIEW_EXPORT, "周课表导出预览", false, true, false, ""},
        {PREVIEW_SETTINGS, "周课表导出预览", false, false, false, "print-preview-mode-2"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RunPreview(1, c.mode, [&](P& preview) {
            EXPECT_EQ(preview.Caption(), "Tavelin - " + c.title + " ( 第 1 页 共 1 页 )");
            EXPECT_EQ(PagingEnabled(preview), std::vector<bool>(4, false));
            EXPECT_EQ(preview.HasButton(P::ID_PRINT), c.print);
            EXPECT_EQ(preview.HasButton(P::ID_EXPORT), c.exportButton);
            if (c.exportButton) {
                EXPECT_TRUE(preview.IsItemEnabled(P::ID_EXPORT));
            }
            S& settings = Settings(preview);
            EXPECT_TRUE(settings.isVisible());
            // The settings panel shows either the print-mode control or the sheet-type control,
            // never both.
            EXPECT_EQ(settings.GetDlgItem(S::IDC_NORMAL_PRINT)->isVisible(), c.printModeShown);
            EXPECT_EQ(settings.GetDlgItem(S::IDC_SHEET_TYPE)->isVisible(), !c.printModeShown);
            if (!c.screenshot.empty()) {
                preview.resize(1280, 800);
                QApplication::processEvents();
                SaveScreenshot(&preview, c.screenshot);
                SaveScreenshot(&settings, "print-settings-mode-" + std::to_string(c.mode));
            }
        });
        EXPECT_EQ(sheet.afterPreview.back(), false);
    }
    // The layout is written once the preview has closed, once for each preview.
    EXPECT_EQ(services.layoutSaves, 3);
}

// Three copies at the default one a page give 3 pages.
TEST_F(PreviewTest, PagingButtonsFollowTheCurrentPage)
{
    RunPreview(3, PREVIEW_PRINT, [&](P& preview) {
        // On page 1 only next and last can be used.
        EXPECT_EQ(PagingEnabled(preview), (std::vector<bool>{false, false, true, true}));
        Click(preview, P::ID_NEXT_PAGE);
        // On a middle page all four can be used.
        EXPECT_EQ(PagingEnabled(preview), std::vector<bool>(4, true));
        EXPECT_EQ(preview.GetPageWnd()->GetInfo().currentPage, 2);
        Click(preview, P::ID_LAST_PAGE);
        // On the last page only first and previous can be used.
        EXPECT_EQ(PagingEnabled(preview), (std::vector<bool>{true, true, false, false}));
        EXPECT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 3 页 共 3 页 )");
        Click(preview, P::ID_PREVIOUS_PAGE);
        Click(preview, P::ID_PREVIOUS_PAGE);
        EXPECT_EQ(PagingEnabled(preview), (std::vector<bool>{false, false, true, true}));
        EXPECT_EQ(preview.GetCurrentPage(), 1);
    });
}

// Five copies at one a page make 5 pages; changing to four a page regroups them into 2 pages and
// goes back to page 1.
TEST_F(PreviewTest, FourTablesAPageFromPageThreeOfFiveShowsPageOneOfTwo)
{
    RunPreview(5, PREVIEW_PRINT, [&](P& preview) {
        Click(preview, P::ID_NEXT_PAGE);
        Click(preview, P::ID_NEXT_PAGE);
        ASSERT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 3 页 共 5 页 )");
        S& settings = Settings(preview);
        EXPECT_TRUE(settings.GetDlgItem(S::IDC_ROW_HEIGHT)->isVisible());
        // The combo's index is the layout value itself: index 3 sets TableLayout 3, four a page,
        // and index 0 is one a page.
        Choose(settings, S::IDC_TABLES_PER_PAGE, 3);
        WaitForCount(preview);
        // The page total changes from 5 to ceil(5 / 4) = 2, and the current page goes back to 1
        // rather than staying on 3.
        EXPECT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 1 页 共 2 页 )");
        EXPECT_EQ(PagingEnabled(preview), (std::vector<bool>{false, false, true, true}));
        // The row-height control shows only at one table a page; it is hidden here and visible
        // again after index 0.
        EXPECT_FALSE(settings.GetDlgItem(S::IDC_ROW_HEIGHT)->isVisible());
        EXPECT_EQ(services.layout.TableLayout, 3);
        // The page shows four tables now: four grey header bands.
        const QImage& page = preview.GetPageWnd()->PageImage();
        // The pixel 3 across and 2 below each slot's grid offset lies in a table's header band,
        // which is drawn grey (192, 192, 192).
        const CWeekTablePageLayout at = services.layout;
        int bands = 0;
        for (int i = 0; i < 4; ++i) {
            const zem::Rect slot = at.GetTableRect(i);
            bands += PixelOf(page, slot.left + 3, slot.top + at.gridOffset + 2) == zem::RGB(192, 192, 192);
        }
        EXPECT_EQ(bands, 4);
        // Going back to one a page restores the 5 pages.
        Choose(settings, S::IDC_TABLES_PER_PAGE, 0);
        EXPECT_TRUE(settings.GetDlgItem(S::IDC_ROW_HEIGHT)->isVisible());
        // The page total is known right after the choice, without waiting for the count.
        EXPECT_EQ(preview.GetPageCount(), 5);
    });
}

// Six a page, a shared room's cell too small for its two lessons: the preview names every page
// that prints lessons in part, whichever page it shows, and 打印 asks first; 否 prints nothing.
TEST_F(PreviewTest, PrintSaysBeforePrintingWhichPagesPrintLessonsInPart)
{
    // Six a page with the room cut short gives 3 pages, with the warning text for pages 2 and 3.
    const std::string inPart = SixAPageWithARoomCutShort();
    TempFolder folder;
    const std::string pdf = folder.path() + "rooms.pdf";
    int printDialogs = 0;
    // The hook stands in for the print dialog: it counts the times it is asked, sends the output
    // to a PDF file, and accepts. The previous hook is put back after the preview closes.
    const zem::gui::PrintDialogHook previous = zem::gui::SetPrintDialogHook([&](QPrinter& printer) {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    // RunPreview adds no copies here, because SixAPageWithARoomCutShort already filled the sheet.
    RunPreview(0, PREVIEW_PRINT, [&](P& preview) {
        EXPECT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 1 页 共 3 页 )  " + inPart +
                                         "，只印出了一部分（以“…”结尾），请减少每页的课表数或选用较短的格子内容");
        // The caption keeps naming pages 2 and 3 on whatever page is shown, here the last.
        Click(preview, P::ID_LAST_PAGE);
        EXPECT_NE(preview.Caption().find(inPart), std::string::npos) << preview.Caption();
        {
            // Answers the next message box with 否 and records what it said.
            ScriptedMessages no({zem::IDNO});
            Click(preview, P::ID_PRINT);
            ASSERT_EQ(no.messages.size(), 1u);
            EXPECT_EQ(no.messages[0].text, inPart +
                                               "，只会印出一部分（以“…”结尾）。请减少每页的课表数或选用较短的格子内容。"
                                               "\n\n仍要打印吗？");
            EXPECT_EQ(no.messages[0].buttons, zem::MessageButtons::YesNo);
        }
        // The refusal ends 打印 before the print dialog is asked for.
        EXPECT_EQ(printDialogs, 0) << "否 went on to print";
        // With 是 the print goes on to the dialog exactly once.
        ScriptedMessages yes({zem::IDYES});
        Click(preview, P::ID_PRINT);
        EXPECT_EQ(printDialogs, 1);
        preview.resize(1280, 800);
        Click(preview, P::ID_NEXT_PAGE);
        Click(preview, P::ID_PREVIOUS_PAGE);
        QApplication::processEvents();
        SaveScreenshotWithCaption(&preview, "print-preview-in-part");
    });
    zem::gui::SetPrintDialogHook(previous);
    // The PDF holds the 3 pages of the preview.
    const std::vector<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    // The room's cell cut short keeps each lesson's subject: it cuts the second teacher first.
    for (const char* subject : {"物理", "语文"}) {
        // Page 2 holds six copies of the room's table. Each cut-short cell keeps both lessons'
        // subjects, so 物理 and 语文 each appear 6 times.
        EXPECT_EQ(std::count_if(pages[1].words.begin(), pages[1].words.end(),
                                [&](const PdfWord& w) { return w.text == subject; }),
                  6)
            << subject;
    }
    RenderPage(pdf, 2, std::string(ZEM_TEST_OUTPUT_DIR) + "/print-preview-in-part-page-2.png", 100);
}

// 打印 draws the pages on a worker under the progress window, which says the page printed and the
// pages in all; the file holds the preview's pages. 取消 stops at a page boundary and says what was
// printed, and the file holds those pages.
TEST_F(PreviewTest, PrintingSaysItsPagesAndCancelStopsAtAPageBoundary)
{
    // pdf is captured by reference in the hook, so when it is assigned part.pdf later, the second
    // print goes to that file.
    TempFolder folder;
    std::string pdf = folder.path() + "all.pdf";
    const zem::gui::PrintDialogHook previous = zem::gui::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    std::vector<std::string> shown;
    // Answers any message with 是. A full print that nothing cuts short is expected to raise no
    // message at all.
    MessageRecorder messages(zem::IDYES);
    RunPreview(7, PREVIEW_PRINT, [&](P& preview) {
        ASSERT_EQ(preview.GetPageCount(), 7);
        // Set before the click, so the progress window that 打印 opens is served by this step. The
        // step keeps the status texts it shows.
        progressStep = [&](CPrintProgressDlg& progress) { shown = ServePrintProgress(progress); };
        Click(preview, P::ID_PRINT);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "正在打印第 7 页，共 7 页");
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
        preview.GetPageWnd()->PageImage().save(QString::fromStdString(TestOutputPath("print-preview-page-1.png")));

        // The cancelled print goes to its own file, leaving all.pdf with the full seven pages.
        pdf = folder.path() + "part.pdf";
        // The worker is held at the latch while the window shows page 2.
        PrintPageLatch latch(3);
        // Cancel is clicked before the worker is let go, so the stop falls at the boundary after
        // page 2, and part.pdf ends with two pages.
        progressStep = [&](CPrintProgressDlg& progress) {
            latch.WaitHeld();
            ASSERT_TRUE(QTest::qWaitFor([&] { return progress.GetShownPage() == 2; }, 30000));
            EXPECT_EQ(progress.GetDlgItemText(CPrintProgressDlg::IDC_STATUS), "正在打印第 2 页，共 7 页");
            SaveScreenshot(&progress, "print-progress-preview");
            // The click goes to the progress window's own Cancel button.
            QTest::mouseClick(progress.GetDlgItem(zem::IDCANCEL), Qt::LeftButton);
            // Release lets the worker reach its page boundary and see the cancel. After that the
            // window is served until it closes.
            latch.Release();
            ServePrintProgress(progress);
        };
        Click(preview, P::ID_PRINT);
        // The message names the pages printed and the total: 2 of 7.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"打印已取消，已打印前 2 页，共 7 页。"});
    });
    zem::gui::SetPrintDialogHook(previous);
    // The preview's pages, one table each, named in turn.
    const std::vector<PdfPage> all = ReadPdfPages(folder.path() + "all.pdf");
    // The preview's 7 copies give 7 PDF pages, at one table a page.
    ASSERT_EQ(all.size(), 7u);
    // Page n carries the word 表n, so the loop checks that the tables printed in the preview's
    // order.
    for (std::size_t page = 0; page < all.size(); ++page) {
        const std::string title = "表" + std::to_string(page + 1);
        EXPECT_TRUE(std::any_of(all[page].words.begin(), all[page].words.end(),
                                [&](const PdfWord& word) { return word.text == title; }))
            << title;
    }
    EXPECT_TRUE(RenderPage(folder.path() + "all.pdf", 1, TestOutputPath("print-preview-printed-page-1.png"), 60));
    // Only the two pages drawn before the cancel reached the file.
    EXPECT_EQ(ReadPdfPages(pdf).size(), 2u);
}

// The job is counted once when the preview opens, again for a setting that changes the pages, never
// for keys typed into the title box that leave its lines as they were (the count stays exact), and
// again once the title gained or lost a line; 打印 waits for the count, so that what it asks about
// is what prints.
TEST_F(PreviewTest, TheJobIsCountedOncePerChangeOfWhatItPrints)
{
    // The job has 3 pages, so each full count adds 3 to sheet.printedPages.
    const std::string inPart = SixAPageWithARoomCutShort();
    // The copies were added by SixAPageWithARoomCutShort, so none are added here.
    RunPreview(0, PREVIEW_PRINT, [&](P& preview) {
        EXPECT_EQ(sheet.printedPages, 3) << "opening counts the three pages once";
        S& settings = Settings(preview);
        auto* title = settings.Item<QPlainTextEdit>(S::IDC_TITLE);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        // Typing at the end of the one-line title keeps it on one line, so printedPages stays at
        // 3.
        TypeText(title, "课表");
        EXPECT_EQ(services.layout.TitleFormat, "%NAME%课表") << "the page on screen takes the title at once";
        // The title's height is unchanged, so the earlier count of what is cut short still holds.
        EXPECT_TRUE(preview.IsCounted()) << "a title on as many lines counts nothing";
        EXPECT_NE(preview.Caption().find(inPart), std::string::npos) << preview.Caption();
        QApplication::processEvents();
        SaveScreenshotWithCaption(&preview, "print-preview-title-typed");

        // Return followed by "表" gives the title a second line, which changes the title's height
        // and with it what fits in the cells.
        QTest::keyClick(title, Qt::Key_Return);
        TypeText(title, "表");
        // The count starts again at once, so the job is uncounted until WaitForCount; after it
        // printedPages is 3 + 3 = 6.
        EXPECT_FALSE(preview.IsCounted()) << "a title that gained a line counts again";
        WaitForCount(preview);
        EXPECT_EQ(sheet.printedPages, 6);
        const std::vector<int> counted = preview.GetShortenedByPage();
        // The per-page numbers of cut-short lessons kept by the preview must equal a fresh
        // reckoning of the sheet.
        EXPECT_EQ(counted, sheet.ShortenedLessonsByPage()) << "the count is not exact";

        // Two backspaces take off "表" and the line break, bringing the title back to one line.
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClick(title, Qt::Key_Backspace);
        EXPECT_EQ(services.layout.TitleFormat, "%NAME%课表");
        {
            ScriptedMessages no({zem::IDNO});
            Click(preview, P::ID_PRINT);
            // 打印 waits for the counts started by those edits to finish before it asks.
            EXPECT_EQ(sheet.printedPages, 12) << "打印 waits for the count of the title as it is";
            ASSERT_EQ(no.messages.size(), 1u);
            EXPECT_EQ(no.messages[0].text.rfind(inPart, 0), 0u) << no.messages[0].text;
        }

        // Index 0, one table a page, makes 13 pages, one for each of the 13 tables.
        Choose(settings, S::IDC_TABLES_PER_PAGE, 0);
        EXPECT_EQ(preview.GetPageCount(), 13);
        // Until the count ends, the caption adds the checking notice instead of the warning.
        EXPECT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 1 页 共 13 页 )  正在检查每页的文字是否放得下…");
        WaitForCount(preview);
        EXPECT_EQ(sheet.printedPages, 12 + 13) << "a setting that changes the pages counts them";
        EXPECT_EQ(preview.Caption(), "Tavelin - 打印预览 ( 第 1 页 共 13 页 )");
    });
}

// A temporary task's timetables print under the temporary title template, and are counted so: a
// template of two lines takes room from every table that the regular one of one line leaves.
TEST_F(PreviewTest, ATemporaryJobIsCountedWithItsOwnTitle)
{
    // The temporary template has two lines and the regular one has one, so the title heights
    // differ at the same page height.
    services.layout.TempTitleFormat = "%SCHOOL%\r\n%NAME%临时课表";
    sheet.AddCopies(2, "c1", school.ClassTable("c1"));
    // LayoutAt with true gives the temporary job's title height, with false the regular job's; the
    // assertion proves the two differ.
    const int printed = LayoutAt(sheet, 600, true).titleHeight;
    ASSERT_NE(printed, LayoutAt(sheet, 600, false).titleHeight);
    ModalScope modal([&](Dialog& shown) {
        auto* preview = dynamic_cast<P*>(&shown);
        ASSERT_NE(preview, nullptr) << shown.Caption();
        WaitForCount(*preview);
        preview->EndDialog(zem::IDCANCEL);
    });
    // true opens the temporary job, so its count must use the two-line title.
    sheet.ShowPreview(PREVIEW_PRINT, true);
    EXPECT_EQ(sheet.printedPages, 2);
    // The count used the height of the title that prints.
    EXPECT_EQ(sheet.countedTitleHeight, printed);
}

// L120's teacher timetables six a page, the count's worker held at its first page: the first page
// is on screen, the page total known and the pages turn before any page is counted; 打印 waits for
// the count with the window answering (the worker is let go by an event the wait serves) and then
// warns with it. A title typed on its line never counts again.
TEST_F(PreviewTest, ALargeJobShowsItsFirstPageAndTurnsPagesBeforeItIsCounted)
{
    // A generated school with filled timetables.
    std::unique_ptr<CScheduleTask> large = zemgen::GenerateSchool({"L120", "normal", 1});
    ASSERT_TRUE(large);
    zemgen::FillTimetables(*large);
    // The timetables are restored from the temporary copies before the teacher tables are
    // gathered.
    CTaskHelper(large.get()).RestoreTempTables();
    TestPrintSheet teachers(large.get());
    teachers.AddGroup(MakeTableGroup(*large, TABLE_TEACHER, "教师课表"));
    PageLatch latch;
    teachers.latch = &latch;
    services.layout.TableLayout = 4;
    // Six a page rounds up; for example, 13 tables give (13 + 5) / 6 = 3 pages.
    const int pages = (teachers.GetTableCount() + 5) / 6;
    // The latch holds the count's worker at its first page, so these checks run before any page is
    // counted.
    ModalScope modal([&](Dialog& shown) {
        // However the checks end, the worker is let go before the preview joins it.
        const std::unique_ptr<PageLatch, void (*)(PageLatch*)> release(&latch, [](PageLatch* l) { l->Open(); });
        auto* preview = dynamic_cast<P*>(&shown);
        ASSERT_NE(preview, nullptr) << shown.Caption();
        // Returns once the worker is held, so the preview is open and nothing has been counted
        // yet.
        latch.WaitHeld();
        EXPECT_FALSE(preview->IsCounted());
        EXPECT_EQ(preview->Caption(), zem::Format("Tavelin - 打印预览 ( 第 1 页 共 %d 页 )  正在检查每页的文字是否放得下…",
                                                  pages));
        // Paging works while the count is held: the page total is already known.
        EXPECT_EQ(PagingEnabled(*preview), (std::vector<bool>{false, false, true, true}));
        EXPECT_TRUE(preview->IsItemEnabled(P::ID_PRINT));
        // Six tables on the first page: six grey header bands.
        const QImage& page = preview->GetPageWnd()->PageImage();
        const CWeekTablePageLayout at = services.layout;
        for (int i = 0; i < 6; ++i) {
            const zem::Rect slot = at.GetTableRect(i);
            EXPECT_EQ(PixelOf(page, slot.left + 3, slot.top + at.gridOffset + 2), zem::RGB(192, 192, 192)) << i;
        }
        preview->resize(1280, 800);
        QApplication::processEvents();
        SaveScreenshotWithCaption(preview, "print-preview-large-counting");
        Click(*preview, P::ID_NEXT_PAGE);
        EXPECT_EQ(preview->GetPageWnd()->GetInfo().currentPage, 2);
        Click(*preview, P::ID_PREVIOUS_PAGE);
        // No page has been counted while the worker is held.
        EXPECT_EQ(teachers.printedPages, 0) << "the worker passed its latch";

        ScriptedMessages no({zem::IDNO});
        // Queued, the latch opens only when the event loop runs. That happens inside 打印's wait,
        // which shows that the wait keeps serving events.
        QMetaObject::invokeMethod(qApp, [&] { latch.Open(); }, Qt::QueuedConnection);
        // After the latch opens, the worker counts every page, and then 打印 warns.
        Click(*preview, P::ID_PRINT);
        EXPECT_TRUE(preview->IsCounted());
        EXPECT_EQ(teachers.printedPages, pages) << "every page counted once";
        const std::vector<int> counted = preview->GetShortenedByPage();
        ASSERT_GT(std::accumulate(counted.begin(), counted.end(), 0), 0) << "nothing to warn of";
        ASSERT_EQ(no.messages.size(), 1u) << "打印 did not wait for the count";
        const std::string& warning = no.messages[0].text;
        // The part of the warning before "的文字放不下" lists the pages; the caption must name the same
        // ones.
        const std::string inPart = warning.substr(0, warning.find("的文字放不下"));
        EXPECT_NE(preview->Caption().find("  " + inPart + "的文字放不下，只印出了一部分"), std::string::npos)
            << warning << "\n" << preview->Caption();
        QApplication::processEvents();
        SaveScreenshotWithCaption(preview, "print-preview-large-counted");

        auto* title = Settings(*preview).Item<QPlainTextEdit>(S::IDC_TITLE);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        // The title stays on its line, so its height is unchanged and no new count starts.
        TypeText(title, "高一教师课表");
        EXPECT_EQ(services.layout.TitleFormat, "%NAME%高一教师课表");
        EXPECT_TRUE(preview->IsCounted());
        // printedPages still equals one count of the pages.
        EXPECT_EQ(teachers.printedPages, pages) << "a title on its line counted again";
        EXPECT_EQ(preview->GetShortenedByPage(), teachers.ShortenedLessonsByPage()) << "the count is not exact";
        preview->EndDialog(zem::IDCANCEL);
    });
    teachers.ShowPreview(PREVIEW_PRINT, false);
}

// The page mode, the answer to the confirmation, and the print mode, sheet type and title expected
// afterwards.
struct DefaultsCase {
    int mode;
    int answer;
    bool normalPrintAfter;
    int sheetTypeAfter;
    std::string titleAfter;
};

// Restoring the defaults resets only the settings this preview shows. With 取消 nothing changes.
TEST_F(PreviewTest, RestoringDefaultsKeepsWhatThisPreviewDoesNotShow)
{
    // The settings preview shows no print-mode control, so NormalPrint stays false while SheetType
    // goes back to 0. The print preview resets NormalPrint and keeps SheetType 1.
    const std::vector<DefaultsCase> cases = {
        // An export preview keeps the print mode, a print preview the worksheet arrangement.
        {PREVIEW_SETTINGS, zem::IDOK, false, 0, "%NAME%"},
        {PREVIEW_PRINT, zem::IDOK, true, 1, "%NAME%"},
        {PREVIEW_PRINT, zem::IDCANCEL, false, 1, "%SCHOOL% %NAME%"},
    };
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case starts from a fresh layout with non-default values, so every reset can be
        // seen.
        services.layout = CWeekTablePageLayout();
        services.layout.NormalPrint = false;
        services.layout.SheetType = 1;
        services.layout.TitleFormat = "%SCHOOL% %NAME%";
        services.layout.ShowDate = false;
        // The confirmation is answered with the case's answer.
        ScriptedMessages messages({c.answer});
        RunPreview(1, c.mode, [&](P& preview) {
            S& settings = Settings(preview);
            // The reset is asked for through the settings panel's own button.
            Click(settings, S::IDC_DEFAULTS);
            EXPECT_EQ(settings.GetDlgItemText(S::IDC_TITLE), c.titleAfter);
            // The date box becomes checked only when the reset is confirmed.
            EXPECT_EQ(settings.Item<QCheckBox>(S::IDC_DATE)->isChecked(), c.answer == zem::IDOK);
        });
        // The confirmation asks once, with 确定 and 取消.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"确定要恢复所有设置项为默认值吗"});
        EXPECT_EQ(messages.messages[0].buttons, zem::MessageButtons::OkCancel);
        // The reset is kept in services.layout after the preview closes.
        EXPECT_EQ(services.layout.NormalPrint, c.normalPrintAfter);
        EXPECT_EQ(services.layout.SheetType, c.sheetTypeAfter);
        EXPECT_EQ(services.layout.TitleFormat, c.titleAfter);
    }
}

// A typed "|" is stored as the full-width "｜", and a template from the menu fills the title box.
TEST_F(PreviewTest, TheTitleBoxKeepsABarFromBecomingALineBreakAndOffersTheTemplates)
{
    std::vector<zem::gui::MenuItem> offered;
    // The hook records the menu offered and returns a command as if the user had picked it.
    const auto previousMenu = zem::gui::SetPopupMenuHook([&](const std::vector<zem::gui::MenuItem>& items) {
        offered = items;
        // The first two entries are a label and a separator, so template 6 is offered[8].
        return S::kFirstTemplateCommand + 6;  // "%SCHOOL%\r\n%NAME%"
    });
    RunPreview(1, PREVIEW_PRINT, [&](P& preview) {
        S& settings = Settings(preview);
        auto* title = settings.Item<QPlainTextEdit>(S::IDC_TITLE);
        title->setFocus();
        title->selectAll();
        // The typed bar is replaced by the full-width bar in the box and in the layout alike.
        TypeText(title, "A|B");
        EXPECT_EQ(settings.GetDlgItemText(S::IDC_TITLE), "A｜B");
        EXPECT_EQ(services.layout.TitleFormat, "A｜B");
        // Choosing the template puts its text in the box.
        Click(settings, S::IDC_TEMPLATES);
        EXPECT_EQ(settings.GetDlgItemText(S::IDC_TITLE), "%SCHOOL%\n%NAME%");
        // The box shows the line break as "\n", and the layout stores it as "\r\n".
        EXPECT_EQ(services.layout.TitleFormat, "%SCHOOL%\r\n%NAME%");
    });
    zem::gui::SetPopupMenuHook(previousMenu);
    // The menu holds the label, the separator, and one entry for each template.
    ASSERT_EQ(offered.size(), 2 + CPrintSettingsDlg::TitleTemplates().size());
    EXPECT_EQ(offered[0].text, "模板列表：");
    EXPECT_FALSE(offered[0].enabled);
    EXPECT_TRUE(offered[1].IsSeparator());
    EXPECT_EQ(offered[2].text, "%NAME%");
    // The menu shows a line break as "(换行)".
    EXPECT_EQ(offered[8].text, "%SCHOOL%(换行)%NAME%");
    EXPECT_EQ(offered[8].id, S::kFirstTemplateCommand + 6);
}

// The banner list starts with two default rows that cannot be deleted, and holds at most ten rows.
TEST_F(PreviewTest, TheBannerListHoldsTenRowsAndKeepsTheTwoDefaultOnes)
{
    ScriptedMessages messages;
    // Each add queues the editor's steps first and then clicks 新增, because the click opens the
    // editor as a modal dialog.
    const auto add = [&](P& preview, const std::string& text) {
        // Section 1 and position 1 show in the list as "上午第2节之后".
        editors.push_back([text](CBannerRowDlg& editor) {
            EXPECT_EQ(editor.GetDlgItemText(zem::IDOK), "新增");
            EXPECT_EQ(editor.GetDlgItemText(CBannerRowDlg::IDC_TYPE), "自定义");
            // The indices are set directly: no handler needs the user's choice to be signalled.
            editor.Item<QComboBox>(CBannerRowDlg::IDC_SECTION)->setCurrentIndex(1);
            editor.Item<QComboBox>(CBannerRowDlg::IDC_POSITION)->setCurrentIndex(1);
            editor.Item<QLineEdit>(CBannerRowDlg::IDC_TEXT)->setText(QString::fromStdString(text));
            if (text == "A")
                SaveScreenshot(&editor, "banner-row-editor");
            Click(editor, zem::IDOK);
        });
        // Clicking 新增 opens the editor, which the queued step works.
        Click(Banners(preview), B::IDC_ADD);
    };
    RunPreview(1, PREVIEW_PRINT, [&](P& preview) {
        Click(preview, P::ID_BANNERS);
        B& banners = Banners(preview);
        EXPECT_TRUE(banners.isVisible());
        zem::gui::ReportList& list = *banners.GetList();
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 1), "默认");
        EXPECT_EQ(list.GetItemText(0, 2), "下午第1节之前");
        EXPECT_EQ(list.GetItemText(1, 2), "晚上第1节之前");
        for (const char* text : {"A", "B"})
            add(preview, text);
        // The two added rows follow the two default ones.
        ASSERT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(list.GetItemText(2, 1), "自定义");
        EXPECT_EQ(list.GetItemText(2, 2), "上午第2节之后");
        EXPECT_EQ(list.GetItemText(3, 3), "B");
        SaveScreenshot(&banners, "banner-settings");

        // The third of four goes; the fourth moves up.
        Select(list, 2);
        // The third row's deletion moves the fourth up. The layout's banner rows follow, with
        // segment -1 marking the end after three.
        Click(banners, B::IDC_DELETE);
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetItemText(2, 3), "B");
        // The layout's row 2 now holds what was row 3.
        EXPECT_EQ(services.layout.blankLines[2].text, "B");
        // Segment -1 marks the end of the rows after three.
        EXPECT_EQ(services.layout.blankLines[3].segment, -1);

        // The default rows stay; their editor changes only their text.
        for (const int row : {0, 1}) {
            // Each default row refused gives the message "默认通栏不能删除", two in all.
            Select(list, row);
            Click(banners, B::IDC_DELETE);
        }
        // Both refusals leave the three rows.
        EXPECT_EQ(list.GetItemCount(), 3);
        // A default row's editor shows 修改 and disables the segment, so only its text changes and
        // segment 1 stays.
        editors.push_back([](CBannerRowDlg& editor) {
            EXPECT_EQ(editor.GetDlgItemText(zem::IDOK), "修改");
            EXPECT_FALSE(editor.IsItemEnabled(CBannerRowDlg::IDC_SEGMENT));
            editor.Item<QLineEdit>(CBannerRowDlg::IDC_TEXT)->setText("午休|12:00-13:30");
            Click(editor, zem::IDOK);
        });
        Select(list, 0);
        Click(banners, B::IDC_MODIFY);
        EXPECT_EQ(list.GetItemText(0, 3), "午休|12:00-13:30");
        EXPECT_EQ(services.layout.blankLines[0].text, "午休|12:00-13:30");
        // The edited default row keeps segment 1.
        EXPECT_EQ(services.layout.blankLines[0].segment, 1);

        // Up to ten rows in all.
        for (int i = 0; i < 7; ++i)
            add(preview, "C" + std::to_string(i));
        // Three rows plus seven added make ten.
        EXPECT_EQ(list.GetItemCount(), 10);
        // At ten rows, 新增 gives a message and opens no editor; an editor would fail the modal
        // handler, because none is queued.
        Click(banners, B::IDC_ADD);
        // The eleventh row was refused.
        EXPECT_EQ(list.GetItemCount(), 10);
        // Full, the last row's deletion leaves the end of the list after nine.
        Select(list, 9);
        // Deleting the tenth of ten leaves nine rows.
        Click(banners, B::IDC_DELETE);
        // The layout's tenth entry is marked as the end, with segment -1.
        EXPECT_EQ(services.layout.blankLines[9].segment, -1);
        list.ClearSelectedRows();
        // 修改 with no row selected gives a message and opens no editor.
        Click(banners, B::IDC_MODIFY);
    });
    // Every queued editor step was used.
    EXPECT_TRUE(editors.empty());
    // Two refused deletions, one refused add and one modify with nothing selected, in that order.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"默认通栏不能删除", "默认通栏不能删除",
                                                          "最多只能添加10个通栏", "请先选中要修改的通栏"}));
}

}  // namespace
