/*
 * Draws on a QImage or another paint device through a QPainter with a Windows-style interface:
 * solid and framed rectangles, a dotted XOR focus frame, one-pixel lines and text laid out by DT_*
 * flags. Colours, pen position, background mode, font and character spacing are DC members read
 * when drawing; ApplyFont passes font and spacing to the painter and drops m_current, so the next
 * Measures call finds the entry for the new font. DrawText and WrapText split text into lines with
 * LineBreaker, which measures through TextWidths; a DC's text widths are kept per font in
 * m_measures, while WrapText keeps none.
 */
#include "platform/gui/DC.h"
#include "platform/gui/QtText.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zem::gui {

namespace {

// A line of broken text: start and length count UTF-16 code units of the QString, and width is its
// measured width in pixels.
struct TextLine {
    int start = 0;
    int length = 0;
    int width = 0;
};

// A high surrogate at the very end counts as 1, so callers stepping by this value always advance
// and never read past the text.
int CharLength(const QString& text, int pos)
{
    return (text[pos].isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
}

// A break may fall between words of Latin text and between any two Chinese characters.
int TokenEnd(const QString& text, int pos, int end)
{
    // A non-ASCII character (such as a Chinese one) is a token by itself; an ASCII word runs until
    // a space, a non-ASCII character or end, so "ab中" from 0 ends at 2.
    if (text[pos].unicode() >= 0x80)
        return pos + CharLength(text, pos);
    int i = pos;
    while (i < end && text[i] != u' ' && text[i].unicode() < 0x80)
        ++i;
    return i;
}

// Past this many texts in one font, a DC measures new ones without keeping them.
constexpr qsizetype kMaxKeptWidths = 20000;

// Widths of texts in a font, through the texts measured before when given them.
class TextWidths {
public:
    // With `kept` null (as WrapText gives) every call measures anew; the metrics are held by
    // reference and must outlive this object.
    TextWidths(const QFontMetrics& metrics, QHash<QString, int>* kept) : m_metrics(metrics), m_kept(kept) {}
    int operator()(const QString& text) const
    {
        if (!m_kept)
            return m_metrics.horizontalAdvance(text);
        const auto found = m_kept->constFind(text);
        if (found != m_kept->constEnd())
            return *found;
        const int width = m_metrics.horizontalAdvance(text);
        // Once the cache holds kMaxKeptWidths entries, widths are still returned but no longer
        // stored.
        if (m_kept->size() < kMaxKeptWidths)
            m_kept->insert(text, width);
        return width;
    }

private:
    const QFontMetrics& m_metrics;
    QHash<QString, int>* m_kept;
};

// Holds the text and widths by reference; Lines moves its result out, so each breaker gives its
// lines once.
class LineBreaker {
public:
    LineBreaker(const QString& text, const TextWidths& widths, int maxWidth, unsigned format)
        : m_text(text), m_widths(widths), m_maxWidth(maxWidth), m_format(format)
    {
    }

    // Without DT_SINGLELINE each '\n' starts a paragraph, so "a\n" gives "a" and an empty second
    // line; with it the whole text, newlines included, is one line.
    std::vector<TextLine> Lines()
    {
        const int length = static_cast<int>(m_text.size());
        if (m_format & DT_SINGLELINE) {
            Emit(0, length);
            return std::move(m_lines);
        }
        int pos = 0;
        for (;;) {
            const int newline = static_cast<int>(m_text.indexOf(u'\n', pos));
            const int end = newline < 0 ? length : newline;
            int paragraphEnd = end;
            // Drops the '\r' of a "\r\n" pair, so "a\r\nb" gives "a" and "b".
            if (paragraphEnd > pos && m_text[paragraphEnd - 1] == u'\r')
                --paragraphEnd;
            if (m_format & DT_WORDBREAK)
                BreakParagraph(pos, paragraphEnd);
            else
                Emit(pos, paragraphEnd);
            if (newline < 0)
                break;
            pos = newline + 1;
        }
        return std::move(m_lines);
    }

private:
    int Width(int start, int end) const { return m_widths(m_text.mid(start, end - start)); }
    bool Fits(int start, int end) const { return Width(start, end) <= m_maxWidth; }
    void Emit(int start, int end) { m_lines.push_back({start, end - start, Width(start, end)}); }

    // Greedy: a line grows while the text from lineStart to the end of the next token fits. Spaces
    // between tokens are measured as part of the line, but spaces at a break fall outside both
    // lines, since the kept line ends at lineEnd and the next starts at the token. Example with
    // maxWidth 50, words 20 wide and a space 5: "foo bar" is 45 and stays one line; "foo bar baz"
    // breaks before "baz".
    void BreakParagraph(int begin, int end)
    {
        const std::size_t before = m_lines.size();
        int lineStart = begin;  // -1: the next line starts at the next word (spaces at a break vanish)
        int lineEnd = begin;
        bool any = false;
        int i = begin;
        while (i < end) {
            if (m_text[i] == u' ') {
                ++i;
                continue;
            }
            if (lineStart < 0)
                lineStart = i;
            const int tokenEnd = TokenEnd(m_text, i, end);
            if (Fits(lineStart, tokenEnd)) {
                lineEnd = tokenEnd;
                any = true;
                i = tokenEnd;
                continue;
            }
            // Closes the line before this token; the continue measures the same token again as the
            // start of the new line.
            if (any) {
                Emit(lineStart, lineEnd);
                lineStart = i;
                any = false;
                continue;
            }
            // The word alone is wider than the line.
            if (!(m_format & DT_EDITCONTROL)) {
                lineEnd = tokenEnd;
                any = true;
                i = tokenEnd;
                continue;
            }
            // At least one character goes on each line, so even a width of zero or less ends, one
            // character per line.
            int k = i + CharLength(m_text, i);
            while (k < tokenEnd && Fits(lineStart, k + CharLength(m_text, k)))
                k += CharLength(m_text, k);
            Emit(lineStart, k);
            lineStart = k;
            i = k;
        }
        // A paragraph that emitted nothing, being empty or only spaces, still gives one empty
        // line.
        if (any)
            Emit(lineStart, lineEnd);
        else if (m_lines.size() == before)
            Emit(begin, begin);  // an empty paragraph still takes a line
    }

    const QString& m_text;
    const TextWidths& m_widths;
    int m_maxWidth;
    unsigned m_format;
    std::vector<TextLine> m_lines;
};

}  // namespace

// COLORREF holds no alpha, so the QColor is always opaque.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

DC::DC(QImage* image) : DC(static_cast<QPaintDevice*>(image))
{
    // Set after the delegated constructor has started painting on the image.
    m_image = image;
}

DC::DC(QPaintDevice* device)
{
    // When the painter cannot begin, the DC stays inactive and its drawing calls paint nothing.
    if (!m_painter.begin(device))
        return;
    // Off, so rectangles and lines cover whole pixels only.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, TextAntialiasing());
    ApplyFont();
}

DC::~DC()
{
    // Ends painting if End was not called, releasing the device.
    if (m_painter.isActive())
        m_painter.end();
}

bool DC::End()
{
    // False when painting already ended or never began, or when ending fails.
    return m_painter.isActive() && m_painter.end();
}

void DC::SetClipRect(const Rect& rect)
{
    // A negative width or height becomes 0, so an inverted rectangle clips away everything.
    m_painter.setClipRect(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
}

void DC::FillSolidRect(const Rect& rect, COLORREF color)
{
    if (rect.IsRectEmpty())
        return;
    m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void DC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // A negative extent counts back from the edge (a right or bottom edge drawn as cx = -1).
    Rect r(x, y, x + cx, y + cy);
    // Example: x 10, cx -1 spans 10 to 9, which normalizes to the single column at x 9.
    r.NormalizeRect();
    FillSolidRect(r, color);
}

void DC::FrameRect(const Rect& rect, COLORREF color)
{
    if (rect.IsRectEmpty())
        return;
    // Four one-pixel strips inside the rectangle: top row, bottom row at bottom - 1, left column,
    // right column at right - 1.
    FillSolidRect(rect.left, rect.top, rect.Width(), 1, color);
    FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, color);
    FillSolidRect(rect.left, rect.top, 1, rect.Height(), color);
    FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), color);
}

void DC::Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = rect.left, y = rect.top, cx = rect.Width(), cy = rect.Height();
    // Top and left edges stop one pixel short; the bottom-right strips, drawn by negative extents,
    // cover the corners. For (0,0,10,10): topLeft fills row 0 and column 0 over 0..8, bottomRight
    // fills column 9 and row 9 over 0..9.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void DC::DrawFocusRect(const Rect& rect)
{
    if (rect.IsRectEmpty())
        return;
    std::vector<Point> points;
    for (int x = rect.left; x < rect.right; ++x) {
        points.push_back({x, rect.top});
        // For a rectangle one pixel high the bottom row is the top row; listing it twice would XOR
        // each pixel back to its colour.
        if (rect.bottom - 1 > rect.top)
            points.push_back({x, rect.bottom - 1});
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        points.push_back({rect.left, y});
        if (rect.right - 1 > rect.left)
            points.push_back({rect.right - 1, y});
    }
    const auto mode = m_painter.compositionMode();
    // XOR with white inverts the pixels, so drawing the same focus frame again restores what lay
    // beneath.
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const Point& p : points) {
        // Only pixels where x + y is even are inverted, which gives the dotted frame.
        if (((p.x + p.y) & 1) == 0)
            m_painter.fillRect(QRect(p.x, p.y, 1, 1), Qt::white);
    }
    m_painter.setCompositionMode(mode);
}

COLORREF DC::SetPenColor(COLORREF color)
{
    // Like each setter below, returns the previous value.
    std::swap(m_penColor, color);
    return color;
}

void DC::MoveTo(int x, int y)
{
    m_position = {x, y};
}

// Draws from the current position to (x1, y1) leaving out the end pixel, then moves the position
// there; a zero-length line draws nothing.
void DC::LineTo(int x1, int y1)
{
    int x = m_position.x, y = m_position.y;
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    const QColor color = ToQColor(m_penColor);
    if (dy == 0 || dx == 0) {
        // Straight lines in one rectangle.
        if (dy == 0 && dx > 0)
            m_painter.fillRect(QRect(sx > 0 ? x : x1 + 1, y, dx, 1), color);
        else if (dx == 0 && dy < 0)
            m_painter.fillRect(QRect(x, sy > 0 ? y : y1 + 1, 1, -dy), color);
    } else {
        // Bresenham's line algorithm with dy kept negative; the loop stops on reaching the end
        // point before painting it.
        int error = dx + dy;
        while (x != x1 || y != y1) {
            m_painter.fillRect(QRect(x, y, 1, 1), color);
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }
    m_position = {x1, y1};
}

void DC::SelectFont(const Font& font)
{
    m_font = font;
    ApplyFont();
}

bool DC::FontKeyLess::operator()(const FontKey& a, const FontKey& b) const
{
    const auto fields = [](const FontKey& key) {
        const LogFont& f = std::get<0>(key);
        // Keys compare by these LogFont fields, the character spacing and the style strategy, in
        // this order; fonts differing only in other LogFont fields share one entry.
        return std::tie(f.height, f.weight, f.italic, f.underline, f.faceName, std::get<1>(key), std::get<2>(key));
    };
    return fields(a) < fields(b);
}

DC::FontMeasures& DC::Measures()
{
    // Looks the entry up only once after each ApplyFont; a height below zero marks an entry not
    // yet measured.
    if (!m_current) {
        const FontKey key{m_font.GetLogFont(), m_charExtra, static_cast<int>(m_font.GetQFont().styleStrategy())};
        m_current = &m_measures[key];
        if (m_current->height < 0) {
            const QFontMetrics metrics = Metrics();
            m_current->height = metrics.height();
            m_current->ascent = metrics.ascent();
        }
    }
    return *m_current;
}

void DC::ApplyFont()
{
    // Makes the next Measures call look up the entry for the new font and spacing.
    m_current = nullptr;
    QFont font = m_font.GetQFont();
    if (m_charExtra != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_charExtra);
    // With no active painter the font is only recorded in the DC.
    if (m_painter.isActive())
        m_painter.setFont(font);
}

COLORREF DC::SetTextColor(COLORREF color)
{
    std::swap(m_textColor, color);
    return color;
}

COLORREF DC::SetBkColor(COLORREF color)
{
    std::swap(m_bkColor, color);
    return color;
}

int DC::SetBkMode(int mode)
{
    std::swap(m_bkMode, mode);
    return mode;
}

int DC::SetTextCharacterExtra(int pixels)
{
    std::swap(m_charExtra, pixels);
    // Spacing changes widths and is part of the font key, so the font is applied again.
    ApplyFont();
    return pixels;
}

int DC::DrawText(std::string_view text, Rect& rect, unsigned format)
{
    const QString s = ToQ(text);
    const QFontMetrics metrics = Metrics();
    FontMeasures& measures = Measures();
    const int lineHeight = measures.height;
    const TextWidths widths(metrics, &measures.widths);
    // The rectangle's width is the wrap width for DT_WORDBREAK.
    const std::vector<TextLine> lines = LineBreaker(s, widths, rect.Width(), format).Lines();
    int widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    const int height = lineHeight * static_cast<int>(lines.size());

    if (format & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }

    int y = rect.top;
    // Vertical centring and bottom alignment apply only to single-line text.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.bottom - lineHeight;
    }
    // Saved and restored around the draw, so the clip and pen set here do not outlast the call.
    m_painter.save();
    if (!(format & DT_NOCLIP))
        m_painter.setClipRect(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())),
                             Qt::IntersectClip);
    m_painter.setPen(ToQColor(m_textColor));
    const bool clipped = !(format & DT_NOCLIP);
    for (const TextLine& line : lines) {
        // Lines below a clipped rectangle would be shaped and drawn for nothing.
        if (clipped && y >= rect.bottom)
            break;
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - line.width;
        // The opaque background covers each line's own width only, not the whole rectangle.
        if (m_bkMode == OPAQUE)
            m_painter.fillRect(QRect(x, y, line.width, lineHeight), ToQColor(m_bkColor));
        // drawText places the baseline, so the line's top goes down by the ascent.
        m_painter.drawText(QPoint(x, y + measures.ascent), s.mid(line.start, line.length));
        y += lineHeight;
    }
    m_painter.restore();
    return height;
}

QStringList WrapText(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    const TextWidths widths(metrics, nullptr);
    // Overlong words are split by characters, and an empty paragraph becomes an empty string;
    // widths are measured without a cache.
    for (const TextLine& line : LineBreaker(text, widths, width, DT_WORDBREAK | DT_EDITCONTROL).Lines())
        lines.push_back(text.mid(line.start, line.length));
    return lines;
}

Size DC::GetTextExtent(std::string_view text)
{
    const QFontMetrics metrics = Metrics();
    FontMeasures& measures = Measures();
    // The whole text is measured as one string, newlines not splitting it, and its height is one
    // line's.
    return {TextWidths(metrics, &measures.widths)(ToQ(text)), measures.height};
}

void DC::DrawImage(const QImage& image, int x, int y)
{
    // Drawn at the image's own size with its top-left corner at (x, y).
    m_painter.drawImage(x, y, image);
}

}  // namespace zem::gui
