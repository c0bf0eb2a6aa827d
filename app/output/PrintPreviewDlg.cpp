#include "app/output/PrintPreviewDlg.h"

#include "app/controls/DialogLook.h"
#include "app/controls/DialogPlacement.h"
#include "app/controls/GdiResources.h"
#include "app/output/PageLayout.h"
#include "app/output/PreviewPageWnd.h"
#include "app/output/PrintSettingsDlg.h"
#include "app/output/PrintSheet.h"
#include "app/output/ShortenedCount.h"
#include "app/shared/Strings.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"

#include <QEventLoop>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kButtonWidth = 79;
constexpr int kButtonHeight = 24;
constexpr int kSeparatorWidth = 10;
constexpr int kToolBarHeight = kButtonHeight + 6;

// The tool bar's commands in order; 0 is a separator.
constexpr int kToolBarCommands[] = {
    CPrintPreviewDlg::ID_CLOSE,        0,
    CPrintPreviewDlg::ID_FIRST_PAGE,   CPrintPreviewDlg::ID_PREVIOUS_PAGE,
    CPrintPreviewDlg::ID_NEXT_PAGE,    CPrintPreviewDlg::ID_LAST_PAGE,
    0,                                 CPrintPreviewDlg::ID_PAGE_SETTINGS,
    CPrintPreviewDlg::ID_BANNERS,      0,
    CPrintPreviewDlg::ID_PRINT,        CPrintPreviewDlg::ID_EXPORT,
};

// A command's tip: its string, or the part after the string's first line feed.
std::string ToolTipOf(int id)
{
    const std::string text = LoadResString(id);
    const std::size_t feed = text.find('\n');
    return feed == std::string::npos ? text : text.substr(feed + 1);
}

// The pages that print lessons in part, with their counts: "第 2 页有 8 节课" or
// "第 2 页（8 节）、第 3 页（18 节）共 26 节课"; empty when every lesson prints whole.
std::string PagesInPart(const std::vector<int>& shortened)
{
    std::string pages;
    int total = 0, named = 0, only = 0;
    for (std::size_t i = 0; i < shortened.size(); ++i) {
        if (shortened[i] <= 0)
            continue;
        pages += zem::Format("%s第 %d 页（%d 节）", named ? "、" : "", static_cast<int>(i) + 1, shortened[i]);
        total += shortened[i];
        only = static_cast<int>(i) + 1;
        ++named;
    }
    if (named == 0)
        return {};
    if (named == 1)
        return zem::Format("第 %d 页有 %d 节课", only, total);
    return zem::Format("%s共 %d 节课", pages.c_str(), total);
}

constexpr const char* kShorterHint = "请减少每页的课表数或选用较短的格子内容";
// Said in the caption while the pages are counted; 打印 waits for the count.
constexpr const char* kCountingHint = "正在检查每页的文字是否放得下…";

// The label of a command's button: its string up to a line feed.
std::string LabelOf(int id)
{
    const std::string text = LoadResString(id);
    return text.substr(0, text.find('\n'));
}

}  // namespace

CPrintPreviewDlg::CPrintPreviewDlg(QWidget* parent, CPrintSheet* sheet, int pageCount, int currentPage, bool onScreen,
                                   int mode, bool temporary)
    : Dialog(parent, "打印预览", {480, 320}),
      m_sheet(sheet),
      m_mode(mode),
      m_temporary(temporary),
      m_onScreen(onScreen),
      m_title(mode == PREVIEW_EXPORT || mode == PREVIEW_SETTINGS ? "周课表导出预览" : "打印预览"),
      m_currentPage(currentPage),
      m_pageCount(pageCount)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
}

// The count stops first: its worker reads the sheet's tables.
CPrintPreviewDlg::~CPrintPreviewDlg()
{
    m_count.reset();
}

bool CPrintPreviewDlg::OnInitDialog()
{
    FillWorkArea();
    BuildToolBar();

    CPrintPageInfo info;
    info.pageCount = m_pageCount;
    info.currentPage = m_currentPage;
    info.onScreen = m_onScreen;
    info.mode = m_mode;
    info.temporary = m_temporary;
    m_pageWnd = new CPreviewPageWnd(this, this, m_sheet, info);
    PlacePageWnd();
    m_pageWnd->show();

    EnablePaging(false, m_pageCount > 1);
    if (m_mode == PREVIEW_EXPORT || m_mode == PREVIEW_SETTINGS)
        ShowItem(ID_PRINT, false);
    if (m_mode == PREVIEW_PRINT || m_mode == PREVIEW_SETTINGS)
        ShowItem(ID_EXPORT, false);
    if (!m_sheet->HasWeekPageSettings()) {
        ShowItem(ID_PAGE_SETTINGS, false);
        ShowItem(ID_BANNERS, false);
    }
    BuildToolBar();
    // The settings page applies its controls when it is made: one count covers both.
    m_count = std::make_unique<CShortenedCount>(*m_sheet, this);
    m_opening = true;
    m_pageWnd->CreateChildren();
    m_opening = false;
    CountShortened();
    return true;
}

void CPrintPreviewDlg::BuildToolBar()
{
    if (!m_toolBar) {
        m_toolBar = new QWidget(this);
        m_toolBar->setAutoFillBackground(true);
        QPalette palette = m_toolBar->palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        m_toolBar->setPalette(palette);
        for (const int id : kToolBarCommands) {
            if (id == 0)
                continue;
            auto* button = new QToolButton(m_toolBar);
            button->setAutoRaise(true);
            button->setText(zem::gui::ToQ(LabelOf(id)));
            button->setToolTip(zem::gui::ToQ(ToolTipOf(id)));
            button->setFont(CGdiResources::GetInstance()->NormalFont.GetQFont());
            AddControl(id, button);
        }
    }
    // The buttons left to right; a removed one leaves no gap.
    int x = 2;
    bool separator = false;
    for (const int id : kToolBarCommands) {
        if (id == 0) {
            separator = true;
            continue;
        }
        QWidget* button = GetDlgItem(id);
        if (button->isHidden())
            continue;
        if (separator)
            x += kSeparatorWidth;
        separator = false;
        SetWidgetRect(button, zem::Rect(x, 3, x + kButtonWidth, 3 + kButtonHeight));
        x += kButtonWidth;
    }
    SetWidgetRect(m_toolBar, zem::Rect(0, 0, width(), kToolBarHeight));
}

bool CPrintPreviewDlg::HasButton(int id) const
{
    const QWidget* button = GetDlgItem(id);
    return button && !button->isHidden();
}

void CPrintPreviewDlg::PlacePageWnd()
{
    if (m_toolBar)
        SetWidgetRect(m_toolBar, zem::Rect(0, 0, width(), kToolBarHeight));
    if (m_pageWnd)
        SetWidgetRect(m_pageWnd, zem::Rect(0, kToolBarHeight + 2, width(), height()));
}

void CPrintPreviewDlg::EnablePaging(bool backward, bool forward)
{
    EnableItem(ID_FIRST_PAGE, backward);
    EnableItem(ID_PREVIOUS_PAGE, backward);
    EnableItem(ID_NEXT_PAGE, forward);
    EnableItem(ID_LAST_PAGE, forward);
}

void CPrintPreviewDlg::ShowPage()
{
    m_pageWnd->SetPages(m_pageCount, m_currentPage);
    m_pageWnd->viewport()->update();
    UpdateCaption();
}

void CPrintPreviewDlg::UpdateCaption()
{
    std::string caption = zem::Format("%s - %s ( 第 %d 页 共 %d 页 )", LoadResString(2).c_str(), m_title.c_str(),
                                      m_currentPage, m_pageCount);
    // Said before printing, for every page and not only the one on screen: lessons whose lines
    // cannot fit their cells at the smallest legible size.
    const std::string inPart = PagesInPart(m_shortened);
    if (!IsCounted())
        caption += zem::Format("  %s", kCountingHint);
    else if (!inPart.empty())
        caption += zem::Format("  %s的文字放不下，只印出了一部分（以“…”结尾），%s", inPart.c_str(), kShorterHint);
    SetCaption(caption);
}

void CPrintPreviewDlg::CountShortened()
{
    m_countPending = false;
    m_counting = true;
    m_countedTitleLines = TitleBandLines();
    m_count->Request(m_temporary);
    UpdateCaption();
}

void CPrintPreviewDlg::OnCounted(int number)
{
    if (!m_counting || !m_count->Take(number, m_shortened))
        return;
    m_counting = false;
    UpdateCaption();
    if (m_countWait)
        m_countWait->quit();
}

bool CPrintPreviewDlg::WaitForCount()
{
    if (IsCounted())
        return true;
    if (m_countWait)
        return false;  // 打印 clicked again while it waits
    // The window goes on answering (pages, settings, its close box) until the count is in; a
    // setting changed meanwhile is counted too before anything is asked.
    QEventLoop wait;
    m_countWait = &wait;
    wait.exec();
    m_countWait = nullptr;
    return IsCounted() && !IsEnded();
}

void CPrintPreviewDlg::End()
{
    if (m_countWait)
        m_countWait->quit();
    EndDialog(zem::IDCANCEL);
}

int CPrintPreviewDlg::TitleBandLines() const
{
    const CWeekTablePageLayout& layout = WeekPageLayout();
    return CWeekTablePageLayout::TitleBandLines(m_temporary ? layout.TempTitleFormat : layout.TitleFormat);
}

void CPrintPreviewDlg::PrintJob()
{
    // What is asked about is what prints: the count of the job as it is now.
    if (!WaitForCount())
        return;
    const std::string inPart = PagesInPart(m_shortened);
    if (!inPart.empty() &&
        zem::ShowMessage({zem::Format("%s的文字放不下，只会印出一部分（以“…”结尾）。%s。\n\n仍要打印吗？", inPart.c_str(),
                                      kShorterHint),
                          "提示", zem::MessageIcon::Question, zem::MessageButtons::YesNo, zem::IDNO}) != zem::IDYES)
        return;
    m_pageWnd->Print();
}

void CPrintPreviewDlg::OnCommand(int id)
{
    switch (id) {
    case ID_CLOSE:
        return End();
    case ID_FIRST_PAGE:
        m_currentPage = 1;
        EnablePaging(false, m_pageCount > 1);
        return ShowPage();
    case ID_PREVIOUS_PAGE:
        m_currentPage = std::max(1, m_currentPage - 1);
        EnablePaging(m_currentPage > 1, true);
        return ShowPage();
    case ID_NEXT_PAGE:
        m_currentPage = std::min(m_pageCount, m_currentPage + 1);
        EnablePaging(true, m_currentPage < m_pageCount);
        return ShowPage();
    case ID_LAST_PAGE:
        m_currentPage = std::max(1, m_pageCount);
        EnablePaging(m_currentPage > 1, false);
        return ShowPage();
    case ID_PAGE_SETTINGS:
        return m_pageWnd->ShowChild(0);
    case ID_BANNERS:
        return m_pageWnd->ShowChild(1);
    case ID_PRINT:
        return PrintJob();
    case ID_EXPORT:
        return m_pageWnd->Export();
    default:
        Dialog::OnCommand(id);
    }
}

zem::LRESULT CPrintPreviewDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    if (message == WM_PRINT_PAGES_COUNTED && m_count) {
        OnCounted(static_cast<int>(wParam));
        return 0;
    }
    if (message != WM_PRINT_SETTINGS_CHANGED || !m_pageWnd)
        return 0;
    // The title's words are not counted, only the room its lines take from the timetables: a
    // title typed on as many lines leaves every lesson as it was, and the count as exact.
    if (m_opening)
        m_countPending = true;  // counted once the opening is done
    else if (lParam != CPrintSettingsDlg::kTitleTyped || TitleBandLines() != m_countedTitleLines)
        CountShortened();
    if (wParam != 0) {
        m_pageCount = m_sheet->GetPageCount();
        m_currentPage = 1;
        m_pageWnd->SetPages(m_pageCount, m_currentPage);
        m_pageWnd->RecalcLayout();
        OnCommand(ID_FIRST_PAGE);
    } else {
        m_pageWnd->RecalcLayout();
        UpdateCaption();
    }
    return 0;
}

void CPrintPreviewDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 70, 120));
}

void CPrintPreviewDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    PlacePageWnd();
}
