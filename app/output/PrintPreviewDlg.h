#pragma once
// The print preview: the one window through which a batch of week timetables is previewed page by
// page, its page settings and banner rows changed with the result shown at once, and printed. A
// tool bar over the page canvas. The pages that print lessons in part are counted on a worker:
// the page on screen and the page buttons answer at once (the page total needs no count), and 打印
// waits for the count with the window answering.
#include "platform/gui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class CPreviewPageWnd;
class CPrintSheet;
class CShortenedCount;
class QEventLoop;
class QWidget;

class CPrintPreviewDlg : public zem::gui::Dialog {
public:
    enum {
        ID_CLOSE = 32818,
        ID_FIRST_PAGE = 32811,
        ID_PREVIOUS_PAGE = 32812,
        ID_NEXT_PAGE = 32815,
        ID_LAST_PAGE = 32816,
        ID_PAGE_SETTINGS = 32782,
        ID_BANNERS = 32890,
        ID_PRINT = 32819,
        ID_EXPORT = 32880,
    };

    CPrintPreviewDlg(QWidget* parent, CPrintSheet* sheet, int pageCount, int currentPage, bool onScreen, int mode,
                     bool temporary);
    ~CPrintPreviewDlg() override;

    CPreviewPageWnd* GetPageWnd() const { return m_pageWnd; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    // By page: the lessons printed in part, as last counted.
    const std::vector<int>& GetShortenedByPage() const { return m_shortened; }
    // The count of the job as it prints now is in.
    bool IsCounted() const { return !m_counting && !m_countPending; }
    // Whether the tool bar shows the command's button.
    bool HasButton(int id) const;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // Enter and Escape leave the preview open; its close box and "退出" end it.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override { End(); }
    zem::LRESULT WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolBar();
    void PlacePageWnd();
    void EnablePaging(bool backward, bool forward);
    // Hands the pages to the canvas, repaints it and renews the caption.
    void ShowPage();
    void UpdateCaption();
    // Counts again, page by page on the worker, the lessons the job prints in part; 打印 waits.
    void CountShortened();
    // The count of request `number` is done.
    void OnCounted(int number);
    // Serves the window's events until the count is in; false when the preview was closed first.
    bool WaitForCount();
    // The preview ends, leaving a wait for the count first.
    void End();
    // The lines the title band of the pages makes room for.
    int TitleBandLines() const;
    // 打印, once the user agreed to pages that print lessons in part.
    void PrintJob();

    CPrintSheet* m_sheet;
    int m_mode;
    bool m_temporary;
    bool m_onScreen;
    std::string m_title;
    int m_currentPage;
    int m_pageCount;
    std::vector<int> m_shortened;  // by page: lessons printed in part, ending in "…"
    bool m_counting = false;       // a count is on the worker; m_shortened is older
    bool m_countPending = false;   // the opening counts once its settings are applied
    int m_countedTitleLines = 0;   // the title band's lines of the last count
    bool m_opening = false;        // the settings page's first word counts with the opening
    QWidget* m_toolBar = nullptr;
    CPreviewPageWnd* m_pageWnd = nullptr;
    std::unique_ptr<CShortenedCount> m_count;
    QEventLoop* m_countWait = nullptr;  // 打印 waiting for the count
};
