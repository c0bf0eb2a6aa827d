// The export settings through the program's windows on the demo task: from the settings dialog's
// "周课表格式设置" and from the quick tool "导出设置", and the layout they set outliving the program.
#include "support/JourneyTestSupport.h"
#include "support/PrintTestSupport.h"

#include "app/controls/MainToolBar.h"
#include "app/output/PreviewPageWnd.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/PrintSettingsDlg.h"
#include "app/shell/SystemSettingsDlg.h"
#include "platform/IniFile.h"

#include <QComboBox>

namespace {

using P = CPrintPreviewDlg;
using S = CPrintSettingsDlg;

// Walks the export settings through the program's own windows on the demo task and checks that the
// layout they set is saved and read back by a fresh context. Journey supplies StartProgram,
// Expect, Click and StepsDone. Each Expect handler is set up before the click that opens its
// dialog, and StepsDone is asserted after that click. Choose selects a combo entry the way a user
// would, so the settings dialog reacts to it.
class ExportSettingsJourney : public Journey {
protected:
    static void Choose(zem::gui::Dialog& dialog, int id, int index)
    {
        auto* combo = dialog.Item<QComboBox>(id);
        combo->setCurrentIndex(index);
        // Qt's setCurrentIndex does not emit activated, which only fires on user interaction, so
        // the signal is emitted by hand to trigger the dialog's handler.
        emit combo->activated(index);
    }
};

TEST_F(ExportSettingsJourney, BothWaysOpenTheSettingsPreviewAndItsLayoutIsThereAfterARestart)
{
    StartProgram([&](CMainDlg& main) {
        OpenDemoTask(main);
        ASSERT_TRUE(CAppContext::Get()->HasTask());
        const int classes = CAppContext::Get()->GetTask()->GetClassInfoList().GetCount();
        // More than four classes are needed so that packing four tables per page visibly shrinks
        // the page count.
        ASSERT_GT(classes, 4);
        Expect<CSystemSettingsDlg>("settings", [&](CSystemSettingsDlg& d) {
            ASSERT_TRUE(d.IsItemEnabled(CSystemSettingsDlg::IDC_WEEK_FORMAT));
            Expect<P>("export settings", [&](P& preview) {
                WaitForCount(preview);
                // By default the preview has one page per class, so the total equals the class
                // count.
                EXPECT_EQ(preview.Caption(),
                          zem::Format("Tavelin - 周课表导出预览 ( 第 1 页 共 %d 页 )", classes));
                EXPECT_FALSE(preview.HasButton(P::ID_PRINT));
                EXPECT_FALSE(preview.HasButton(P::ID_EXPORT));
                S& settings = *preview.GetPageWnd()->GetSettingsDlg();
                Choose(settings, S::IDC_TABLES_PER_PAGE, 3);
                Choose(settings, S::IDC_CLASS_FORMAT, 3);
                WaitForCount(preview);
                // With index 3 the count becomes ceil(classes / 4); for example, 10 classes give
                // (10 + 3) / 4 = 3 pages.
                EXPECT_EQ(preview.Caption(), zem::Format("Tavelin - 周课表导出预览 ( 第 1 页 共 %d 页 )",
                                                         (classes + 3) / 4));
                QApplication::processEvents();
                SaveScreenshot(&preview, "journey_export_settings_preview");
                Click(preview, P::ID_CLOSE);
            });
            // This click opens the preview handled above, and OK then closes the settings dialog.
            Click(d, CSystemSettingsDlg::IDC_WEEK_FORMAT);
            Click(d, zem::IDOK);
        });
        ClickSettings(main);
        ASSERT_TRUE(StepsDone());
        // Written when the preview closed.
        EXPECT_EQ(zem::GetProfileString(IniPath(), "WeekTable", "TableLayout"), "3");
        EXPECT_EQ(zem::GetProfileString(IniPath(), "WeekTable", "CIF0"), "3");

        Expect<P>("export settings from the quick tool", [&](P& preview) {
            S& settings = *preview.GetPageWnd()->GetSettingsDlg();
            // The index chosen in the first round is read back, so this preview starts from the
            // saved layout.
            EXPECT_EQ(settings.Item<QComboBox>(S::IDC_TABLES_PER_PAGE)->currentIndex(), 3);
            Choose(settings, S::IDC_ORIENTATION, 1);
            Click(preview, P::ID_CLOSE);
        });
        ClickQuickTool(main, 1374);
        ASSERT_TRUE(StepsDone());
        main.close();
    });
    // A new start reads the same layout back.
    CAppContext* context = MakeContext();
    // The fresh context holds values from both rounds: table layout and course format from the
    // first, orientation from the quick tool.
    const CWeekTablePageLayout& layout = context->GetWeekTableLayout();
    EXPECT_EQ(layout.TableLayout, 3);
    EXPECT_EQ(layout.GetCourseInfoFormat(0), 3);
    EXPECT_EQ(layout.orientation, 1);
    EXPECT_EQ(layout.TitleFormat, "%NAME%");
    EXPECT_EQ(layout.blankLines[1].segment, 2);
    EXPECT_EQ(layout.blankLines[2].segment, -1);
}

}  // namespace
