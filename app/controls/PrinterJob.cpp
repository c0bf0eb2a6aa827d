/*
 * Prints flowing text and "|"-separated table rows on a QPrinter, or to a PDF file routed through
 * m_pdfAside, and breaks pages by a running y position. Run calls the caller's page callback twice
 * on the print worker. The first pass, with m_counting set, lays everything out without drawing or
 * asking for new pages, so the page total is known. After ResetFlow the second pass prints for
 * real and reports progress and checks for a cancel at each page start. The callback must call
 * StartDoc before printing, because every print call needs the device context it opens, and EndDoc
 * at the end. The first failure sets m_failed, shows or holds one message and discards partial
 * output; a cancel keeps the pages already printed.
 */
#include "app/controls/PrinterJob.h"

#include "app/controls/PrintProgressDlg.h"
#include "platform/Hooks.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/QtText.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <numeric>

using zem::Rect;

namespace {

// The document is named after the program's title.
constexpr const char* kDocumentName = "Tavelin";
constexpr const char* kPrintFailed = "打印失败!";

// A text shorter than this many characters past a line's last blank moves to the next line whole.
constexpr int kWordBreakReach = 20;

// Only the device side is lowered, since the suffix is already lowercase: "Out.PDF" names a file,
// but ".pdf" alone does not, because nothing stands before it.
bool NamesPdfFile(std::string_view device)
{
    constexpr std::string_view suffix = ".pdf";
    if (device.size() <= suffix.size())
        return false;
    const std::string_view end = device.substr(device.size() - suffix.size());
    return std::equal(end.begin(), end.end(), suffix.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// A surrogate pair counts as one character of two UTF-16 units, so a line is never cut inside it;
// a high surrogate in the last place counts as one unit.
int CharLength(const QString& text, qsizetype pos)
{
    return (text[pos].isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
}

// Breaks a text into lines narrower than `width`, each holding at least one character, so that the
// whole text is used up whatever its characters measure.
std::vector<QString> BreakLines(const QString& text, const QFontMetrics& metrics, int width)
{
    std::vector<QString> lines;
    const qsizetype length = text.size();
    qsizetype pos = 0;
    while (pos < length) {
        const QString rest = text.mid(pos);
        if (metrics.horizontalAdvance(rest) <= width) {
            lines.push_back(rest);
            break;
        }
        // Each line takes its first character even when that character alone is wider than
        // `width`, so pos always moves on and the loop ends.
        qsizetype end = pos + CharLength(text, pos);
        while (end < length) {
            const qsizetype next = end + CharLength(text, end);
            // The line grows while the longer prefix stays narrower than width, and stops before
            // the first character that would reach it.
            if (metrics.horizontalAdvance(text.mid(pos, next - pos)) >= width)
                break;
            end = next;
        }
        // When the cut falls inside a word, the line ends just after its last blank if that blank
        // is within kWordBreakReach units of the cut. For "ab cdefg" cut after "ab cd", the line
        // becomes "ab " and "cdefg" starts the next line. A blank before pos, or farther back,
        // keeps the hard cut.
        if (end < length && text[end - 1] != u' ') {
            const qsizetype blank = text.lastIndexOf(u' ', end - 1);
            if (blank >= pos && end - blank <= kWordBreakReach)
                end = blank + 1;
        }
        lines.push_back(text.mid(pos, end - pos));
        pos = end;
    }
    // An empty text still yields one empty line, so PrintText advances by one line height for it.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

}  // namespace

CPrinterJob::CPrinterJob()
{
    // -1 marks a font set with no font chosen yet; ApplyFontSet reads it as font 0.
    m_selectedFont.fill(-1);
}

CPrinterJob::~CPrinterJob()
{
    // A job dropped before its document ended leaves no half printout behind.
    DiscardOutput();
}

int CPrinterJob::SelectPrinter(std::string_view device, int copies)
{
    // A failed job, or one whose document is open, cannot change printer.
    if (m_failed || m_dc)
        return -1;
    m_copies = std::max(1, copies);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no device the print dialog decides, and its copy count replaces the argument; a PDF
    // chosen there without a file name fails as kErrorNoDevice.
    if (device.empty()) {
        if (!zem::gui::RunPrintDialog(*printer))
            return -1;
        m_copies = printer->copyCount();
        if (printer->outputFormat() == QPrinter::PdfFormat) {
            m_pdfTarget = printer->outputFileName().toStdString();
            if (m_pdfTarget.empty())
                return Fail(kErrorNoDevice);
            PrepareForPdf(*printer);
        }
    } else if (NamesPdfFile(device)) {
        m_pdfTarget = std::string(device);
        PrepareForPdf(*printer);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        // Any other string must name an installed printer; an unknown name fails.
        const QPrinterInfo info = QPrinterInfo::printerInfo(zem::gui::ToQ(device));
        if (info.isNull())
            return Fail(kErrorNoDevice);
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setCopyCount(m_copies);
    }
    m_printer = std::move(printer);
    return 0;
}

void CPrinterJob::SetOrientation(int orientation)
{
    // 1 selects portrait and 2 landscape; any other value, or no printer yet, leaves the layout as
    // it is.
    if (!m_printer || (orientation != 1 && orientation != 2))
        return;
    m_printer->setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

int CPrinterJob::Run(QWidget* parent, const std::function<void(CPrinterJob& job)>& pages)
{
    if (m_failed || !m_printer || m_dc)
        return -1;
    // From here to RunPrintWork's return, Fail runs on the worker, so its message is stored in
    // m_heldMessage and shown below on the window thread.
    m_holdMessages = true;
    m_cancelled = false;
    m_pagesPrinted = 0;
    RunPrintWork(parent, [&](CPrintProgress& progress) {
        m_progress = &progress;
        m_counting = true;
        pages(*this);
        m_counting = false;
        // The counting pass's page count becomes the total that BeginPage shows in the real pass.
        m_pageTotal = m_pagesStarted;
        if (m_cancelled)
            m_pagesStarted = 0;  // stopped while counting: no page printed
        // A failure or a cancel in the counting pass skips the real pass.
        if (!m_failed && !m_cancelled) {
            ResetFlow();
            pages(*this);
        }
        if (m_cancelled)
            FinishCancelled();
        else if (!m_failed)
            m_pagesPrinted = m_pagesStarted;
        m_progress = nullptr;
    });
    m_holdMessages = false;
    // At most one message is shown: a held failure message comes before the cancel notice.
    if (!m_heldMessage.empty()) {
        zem::ShowMessage(m_heldMessage);
        m_heldMessage.clear();
    } else if (m_cancelled) {
        zem::ShowMessage(CancelledPrintText(m_pagesPrinted, m_pageTotal), "提示", zem::MessageIcon::Information);
    }
    return m_failed || m_cancelled ? -1 : 0;
}

int CPrinterJob::Cancel()
{
    // Returning -1 lets StartPage answer `return Cancel();` in one step.
    m_cancelled = true;
    return -1;
}

void CPrinterJob::FinishCancelled()
{
    m_pagesPrinted = m_pagesStarted;
    if (!m_dc)
        return;
    // Cancelled before the first real page began: nothing is worth keeping, so the output is
    // aborted.
    if (m_pagesPrinted == 0) {
        DiscardOutput();
        return;
    }
    // Otherwise the pages already drawn are closed as a finished document. If closing it, the
    // printer state or the PDF commit fails, the cancel becomes a failure and the user sees the
    // failure message instead of the cancel notice.
    const bool ended = m_dc->End();
    m_dc.reset();
    m_pageOpen = false;
    if (!ended || m_printer->printerState() == QPrinter::Error || !m_pdfAside.Commit()) {
        // Cleared first, because Fail does nothing while m_cancelled is set.
        m_cancelled = false;
        Fail();
    }
}

// Puts every layout value back to its start so the real pass breaks pages exactly where the
// counting pass did. m_dc is kept, because the counting pass leaves the document open.
void CPrinterJob::ResetFlow()
{
    m_marginLeft = m_marginRight = m_marginBottom = m_marginTop = 0;
    m_y = 0;
    m_lineSpacing = 0;
    for (auto& set : m_fontSets)
        for (auto& font : set)
            font.reset();
    m_fontSetCount = 0;
    m_currentFontSet = -1;
    m_selectedFont.fill(-1);
    m_pageNumber = 0;
    m_inPageBreak = false;
    m_columnCount = 0;
    m_columnWidths.clear();
    m_columnGap = 50;
    m_horizontalLines = m_verticalLines = false;
    m_penWidth = 0;
    m_tableAlign = 2;
    m_pageOpen = false;
    m_pagesStarted = 0;
}

int CPrinterJob::StartDoc()
{
    if (m_failed)
        return -1;
    if (!m_printer)
        return Fail(kErrorNoDevice);
    // An open document is reused: the real pass's StartDoc finds the device context the counting
    // pass opened and goes on with it.
    if (m_dc)
        return 0;
    if (!m_pdfTarget.empty() && !m_pdfAside.Begin(*m_printer, m_pdfTarget))
        return Fail();
    m_printer->setDocName(zem::gui::ToQ(kDocumentName));
    m_dc = std::make_unique<zem::gui::DC>(m_printer.get());
    if (!m_dc->IsActive())
        return Fail();
    // The page size is in device pixels at the printer's resolution; sizes in points are converted
    // with DpiY.
    m_pageWidth = m_printer->width();
    m_pageHeight = m_printer->height();
    m_pageOpen = false;
    m_pagesStarted = 0;
    return 0;
}

int CPrinterJob::StartPage()
{
    if (m_failed || m_cancelled)
        return -1;
    if (!m_dc)
        return Fail(kErrorNoPage);
    // The counting pass only looks for a stop, since no total exists yet; the real pass shows page
    // n of m_pageTotal, and false from it means 取消 was clicked.
    if (m_progress) {
        // At a page boundary: the pages before it stay printed.
        if (m_counting ? m_progress->IsCancelled() : !m_progress->BeginPage(m_pagesStarted + 1, m_pageTotal))
            return Cancel();
    }
    // The document's first page begins with it; every later one is asked for.
    if (!m_counting && m_pagesStarted > 0 && !m_printer->newPage())
        return Fail(kErrorNoPage);
    ++m_pagesStarted;
    m_pageOpen = true;
    // Each page starts with the whole page as clip and y at the top margin.
    m_dc->SetClipRect(Rect(0, 0, m_pageWidth, m_pageHeight));
    m_y = TopInPixels();
    return 0;
}

int CPrinterJob::EndPage()
{
    if (m_failed || m_cancelled)
        return -1;
    // Ending a page that is not open counts as a failure.
    if (!m_dc || !m_pageOpen)
        return Fail();
    m_pageOpen = false;
    return 0;
}

int CPrinterJob::EndDoc()
{
    if (m_failed || m_cancelled)
        return -1;
    if (!m_dc)
        return Fail();
    m_pageOpen = false;
    // While counting, the document stays open for the real pass; see StartDoc.
    if (m_counting)
        return 0;
    const bool ended = m_dc->End();
    m_dc.reset();
    if (!ended || m_printer->printerState() == QPrinter::Error)
        return Fail();
    if (!m_pdfAside.Commit())
        return Fail();
    return 0;
}

void CPrinterJob::SetMargins(int top, int bottom, int left, int right)
{
    // -1 leaves a margin as it was.
    if (top != -1)
        m_marginTop = top;
    if (bottom != -1)
        m_marginBottom = bottom;
    if (left != -1)
        m_marginLeft = left;
    if (right != -1)
        m_marginRight = right;
    // y moves to the new top margin at once, even in the middle of a page.
    m_y = TopInPixels();
}

void CPrinterJob::SetLineSpacing(int points)
{
    m_lineSpacing = points;
}

int CPrinterJob::AddFontSet(std::string_view face, int headerSize, int bodySize)
{
    // Past kMaxFontSets no set is added and -1 is returned.
    if (m_fontSetCount >= kMaxFontSets)
        return -1;
    const int set = m_fontSetCount++;
    const int dpi = DpiY();
    const int sizes[2] = {headerSize, bodySize};
    for (int part = 0; part < 2; ++part) {
        // Points become pixels at the printer's resolution: 12 pt at 600 dpi is 12*600/72 = 100
        // pixels, and never less than 1. The slots run header regular, header bold, body regular,
        // body bold (part*2+bold).
        const int pixels = std::max(1, sizes[part] * dpi / 72);
        for (int bold = 0; bold < 2; ++bold)
            m_fontSets[set][part * 2 + bold].emplace(
                zem::LogFont{-pixels, bold ? 700 : 400, false, false, std::string(face)});
    }
    m_currentFontSet = set;
    // The new set becomes current with its first slot chosen.
    m_selectedFont[set] = 0;
    return set;
}

void CPrinterJob::SelectFontSet(int set)
{
    if (set >= 0 && set < m_fontSetCount)
        m_currentFontSet = set;
}

void CPrinterJob::SelectFont(int set, int font)
{
    // font indexes the set's four slots, 0 to 3; anything out of range is ignored.
    if (set < 0 || set >= m_fontSetCount || font < 0 || font > 3)
        return;
    m_selectedFont[set] = font;
    m_currentFontSet = set;
}

int CPrinterJob::SkipLines(int set, int count)
{
    for (int i = 0; i < count; ++i) {
        // Each skipped line is an empty PrintText, so it takes a line height plus spacing and may
        // break the page.
        if (PrintText(set, {}) != 0)
            return -1;
    }
    return 0;
}

void CPrinterJob::SetColumns(int count, std::span<const int> widths)
{
    SetColumnCount(count);
    // Widths past the count are ignored and negative ones become 0; columns without a given width
    // keep the width they had, and newly added ones get 0.
    for (int i = 0; i < m_columnCount && i < static_cast<int>(widths.size()); ++i)
        m_columnWidths[i] = std::max(0, widths[i]);
}

void CPrinterJob::SetColumnCount(int count)
{
    m_columnCount = std::max(0, count);
    m_columnWidths.resize(m_columnCount, 0);
}

int CPrinterJob::PrintText(int set, std::string_view text, int flags, int offset)
{
    if (!Usable())
        return Fail();
    ApplyFontSet(set);
    // Page numbering starts at 1 with the first text printed.
    if (m_pageNumber == 0)
        m_pageNumber = 1;
    const int width = m_pageWidth - m_marginRight - m_marginLeft;
    if (width <= 0)
        return Fail();  // nothing fits between the margins

    const QFontMetrics metrics = m_dc->Painter().fontMetrics();
    const std::vector<QString> lines =
        BreakLines(zem::gui::ToQ(text), metrics, width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty text still takes the height of a line.
        const int textWidth = metrics.horizontalAdvance(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i]);
        const int height = metrics.height();
        // A wrapped text is centred or right-aligned line by line.
        int x = m_marginLeft;
        // Centring with margin 100, width 1000 and a text 300 wide gives x = 100 + 500 - 150 =
        // 450.
        if (flags & kCenter)
            x = m_marginLeft + width / 2 - textWidth / 2;
        else if (flags & kRight)
            x = m_marginLeft + width - textWidth;
        x += offset;
        // The fit is checked line by line, so a wrapped text can carry on over a page break.
        if (!BreakPageFor(height))
            return -1;
        DrawTextAt(lines[i].toStdString(), x, m_y, height);
        // The lines of one text never overprint each other; "do not advance" holds after the last.
        if (i + 1 < lines.size() || !(flags & kNoAdvance))
            m_y += SpacingInPixels() + height;
    }
    return 0;
}

int CPrinterJob::PrintTable(int set, std::string_view row, int flags)
{
    if (!Usable())
        return Fail();
    ApplyFontSet(set);
    if (m_pageNumber == 0)
        m_pageNumber = 1;
    if (m_columnCount == 0)
        return 0;

    // A "|" inside a cell's text makes more cells than columns: those past the last column are left
    // out, and missing ones are printed empty.
    std::vector<std::string_view> cells(m_columnCount);
    // "a|b|c" in two columns gives "a" and "b", and "c" is dropped; in four columns it gives "a",
    // "b", "c" and an empty cell.
    for (int i = 0; i < m_columnCount; ++i) {
        const std::size_t bar = row.find('|');
        cells[i] = row.substr(0, bar);
        if (bar == std::string_view::npos)
            break;
        row.remove_prefix(bar + 1);
    }

    const int total = std::accumulate(m_columnWidths.begin(), m_columnWidths.end(), 0);
    const int area = m_pageWidth - m_marginRight - m_marginLeft;
    int offset = 0;
    // m_tableAlign 1 centres the whole block of columns and gaps between the margins, 4 sets it
    // against the right margin, and any other value starts it at the left margin.
    if (m_tableAlign == 1)
        offset = area / 2 - total / 2 - (m_columnCount * m_columnGap - m_columnGap / 4) / 2;
    else if (m_tableAlign == 4)
        offset = m_columnGap / 4 + m_pageWidth - m_columnCount * m_columnGap - total - m_marginRight - m_marginLeft;

    const QFontMetrics metrics = m_dc->Painter().fontMetrics();
    const int height = metrics.height();
    // A row is one line high, so a single fit check places the whole row.
    if (!BreakPageFor(height))
        return -1;
    const int spacing = SpacingInPixels();
    const Rect page(0, 0, m_pageWidth, m_pageHeight);

    int g = m_marginLeft + offset;
    for (int i = 0; i < m_columnCount; ++i) {
        const int cw = m_columnWidths[i];
        const std::string_view text = cells[i];
        const int textWidth = metrics.horizontalAdvance(text.empty() ? QStringLiteral(" ") : zem::gui::ToQ(text));
        int x = g;
        // A text at least as wide as its column stays left-aligned and is cut by the clip below.
        if (textWidth < cw) {
            if (flags & kCenter)
                x = g + cw / 2 - textWidth / 2;
            else if (flags & kRight)
                x = g + cw - textWidth;
        }
        // Every column after the first is preceded by a full gap. The first gets a quarter gap,
        // except in a left-aligned table without vertical lines, where it starts at the margin.
        const int shift = i > 0 ? m_columnGap : (m_tableAlign == 2 && !m_verticalLines ? 0 : m_columnGap / 4);
        x += shift;
        g += shift;

        // Each cell is clipped to its column plus half a gap on each side, within the page, and
        // the whole-page clip is restored afterwards.
        m_dc->SetClipRect(Rect(std::max(page.left, g - m_columnGap / 2), std::max(page.top, m_y),
                              std::min(page.right, g + cw + m_columnGap / 2),
                              std::min(page.bottom, m_y + spacing + height)));
        DrawTextAt(text, x, m_y, height);
        m_dc->SetClipRect(page);

        if (m_verticalLines) {
            // The first column's left rule stands a quarter gap before it, the others' half a gap;
            // every column draws its right rule half a gap after it.
            const int left = i == 0 ? g - m_columnGap / 4 : g - m_columnGap / 2;
            DrawRule(left, m_y - spacing, left, m_y + spacing + height);
            DrawRule(g + cw + m_columnGap / 2, m_y - spacing, g + cw + m_columnGap / 2, m_y + spacing + height);
        }
        g += cw;
    }

    // With horizontal lines the row is framed a spacing above and below, and y always moves by
    // height plus two spacings, so kNoAdvance has no effect.
    if (m_horizontalLines) {
        const int x0 = m_marginLeft + offset;
        const int x1 = x0 + m_columnCount * m_columnGap + total - m_columnGap / 4;
        DrawRule(x0, m_y - spacing, x1, m_y - spacing);
        DrawRule(x0, m_y + spacing + height, x1, m_y + spacing + height);
        m_y += spacing + height + spacing;
    } else if (!(flags & kNoAdvance)) {
        m_y += spacing + height;
    }
    return 0;
}

bool CPrinterJob::Usable() const
{
    return !m_failed && !m_cancelled && m_dc && m_dc->IsActive();
}

int CPrinterJob::Fail(int error)
{
    // Stopped by 取消: what was printed stays, and nothing failed.
    if (m_cancelled)
        return -1;
    // Only the first failure records an error code and a message, so a chain of failing calls
    // shows one message.
    if (!m_failed) {
        m_failed = true;
        if (error != 0)
            m_error = error;
        // On the worker the message waits for the window's thread.
        if (m_holdMessages)
            m_heldMessage = m_pdfAside.FailureText(kPrintFailed);
        else
            zem::ShowMessage(m_pdfAside.FailureText(kPrintFailed));
    }
    // Output is discarded on every failure, not only the first.
    DiscardOutput();
    return -1;
}

int CPrinterJob::TopInPixels() const
{
    // Top margin in points to pixels: 36 pt at 600 dpi is 300 pixels.
    return m_marginTop * DpiY() / 72;
}

int CPrinterJob::SpacingInPixels() const
{
    // A negative spacing would stack lines on each other.
    return std::max(0, m_lineSpacing * DpiY() / 72);
}

int CPrinterJob::DpiY() const
{
    // With no printer yet, 96 dpi is assumed.
    return m_printer ? m_printer->resolution() : 96;
}

void CPrinterJob::ApplyFontSet(int set)
{
    SelectFontSet(set);
    if (m_currentFontSet < 0)
        return;
    // A set with no font chosen (-1) draws with font 0.
    const int font = std::max(0, m_selectedFont[m_currentFontSet]);
    m_dc->SelectFont(*m_fontSets[m_currentFontSet][font]);
}

bool CPrinterJob::BreakPageFor(int lineHeight)
{
    // A call made while a page break is in progress passes without starting another break.
    if (m_inPageBreak)
        return true;
    // The first line of a document opens the first page itself.
    if (!m_pageOpen && StartPage() != 0)
        return false;
    const int spacing = SpacingInPixels();
    const int bottom = m_pageHeight - m_marginBottom;
    // For example, a page 7000 pixels high with a bottom margin of 500 fits a 100-pixel line with
    // spacing 20 while y is at most 6380.
    if (bottom >= spacing + m_y + lineHeight)
        return true;
    // A line that does not fit on an empty page would break pages for ever or print off the page.
    if (bottom < spacing + TopInPixels() + lineHeight) {
        Fail();
        return false;
    }
    m_inPageBreak = true;
    // The page number counts only breaks that succeeded.
    const bool broken = EndPage() == 0 && StartPage() == 0;
    m_inPageBreak = false;
    if (broken)
        ++m_pageNumber;
    return broken;
}

void CPrinterJob::DrawTextAt(std::string_view text, int x, int y, int height)
{
    // The counting pass lays out without drawing.
    if (m_counting)
        return;
    m_dc->DrawText(text, Rect(x, y, x + m_pageWidth, y + height),
                  zem::gui::DT_SINGLELINE | zem::gui::DT_NOCLIP | zem::gui::DT_NOPREFIX);
}

void CPrinterJob::DrawRule(int x0, int y0, int x1, int y1)
{
    if (m_counting)
        return;
    // A rule is a pen's width thick, centred on its line.
    const int width = std::max(1, m_penWidth);
    // A horizontal rule 3 pixels thick spans y0-1 to y0+2, and the same holds across x for a
    // vertical one.
    if (y0 == y1)
        m_dc->FillSolidRect(Rect(x0 - width / 2, y0 - width / 2, x1 + (width + 1) / 2, y0 + (width + 1) / 2), 0);
    else
        m_dc->FillSolidRect(Rect(x0 - width / 2, y0 - width / 2, x0 + (width + 1) / 2, y1 + (width + 1) / 2), 0);
}

void CPrinterJob::DiscardOutput()
{
    if (m_dc) {
        // Aborting the active job keeps a half-drawn printout from reaching the printer; the PDF
        // routed through m_pdfAside is discarded as well.
        if (m_dc->IsActive())
            m_printer->abort();
        m_dc.reset();
    }
    m_pageOpen = false;
    m_pdfAside.Discard();
}
