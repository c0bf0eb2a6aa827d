/*
 * Paints into a drawing context: bitmaps tiled, cropped with one colour keyed out, built into
 * capped bars or centred; text aligned, split into lines or shortened to fit; a font size searched
 * to fill a box; list cards; and the week-table cell background. Bitmaps given by number are
 * loaded as resources on every call and are not cached. WithoutColour makes the keyed colour
 * transparent before a bitmap is drawn. FitFontSizeToRect and ShortenedToFit only measure with
 * DT_CALCRECT. FontKeeper puts back the font that FitFontSizeToRect changes while measuring.
 */
#include "app/controls/Drawing.h"

#include "app/shared/AppServices.h"
#include "app/controls/Bitmaps.h"
#include "app/shared/Strings.h"
#include "platform/Text.h"

#include <algorithm>
#include <random>
#include <vector>

using zem::Rect;
using namespace zem::gui;

namespace {

// The image with every pixel of the colour made transparent.
QImage WithoutColour(const QImage& image, zem::COLORREF colour)
{
    // ARGB32 gives every pixel a 32-bit QRgb with an alpha channel, which both the scanLine cast
    // and setting a pixel to 0 (fully transparent) depend on.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // qRgb makes the key opaque, and each pixel is compared with its alpha forced to 0xFF, so a
    // pixel matches whatever its alpha: white gives key 0xFFFFFFFF, and a pixel 0x00FFFFFF matches
    // it and becomes 0.
    const QRgb key = qRgb(zem::GetRValue(colour), zem::GetGValue(colour), zem::GetBValue(colour));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return out;
}

// Restores the context's font when a routine that measures with its own fonts is done.
class FontKeeper {
public:
    // Takes the font selected at construction, and the destructor selects it again, so every
    // SelectFont made in between is undone on each return path; copying is deleted so the restore
    // happens once.
    explicit FontKeeper(DC* dc) : dc_(dc), font_(dc->GetFont()) {}
    ~FontKeeper() { dc_->SelectFont(font_); }
    FontKeeper(const FontKeeper&) = delete;
    FontKeeper& operator=(const FontKeeper&) = delete;

private:
    DC* dc_;
    Font font_;
};

// The search for a fitting size ends here whatever the text.
constexpr int kMaxFitSize = 10000;  // tenths of a point

}  // namespace

void DrawBitmapTiled(DC* dc, const Rect& rect, const QImage* bitmap)
{
    // A bitmap with zero width or height would make the loop steps 0 and never end.
    if (!dc || !bitmap || bitmap->width() <= 0 || bitmap->height() <= 0)
        return;
    // Tiles start at the rectangle's top-left and are drawn whole: a rectangle 100 wide with a
    // bitmap 30 wide gets tiles at 0, 30, 60 and 90, the last covering 90 to 120.
    for (int y = rect.top; y < rect.bottom; y += bitmap->height())
        for (int x = rect.left; x < rect.right; x += bitmap->width())
            dc->DrawImage(*bitmap, x, y);
}

void DrawTransparentBitmap(DC* dc, const Rect& rect, const QImage* bitmap, zem::COLORREF transparent)
{
    if (!dc || !bitmap || bitmap->isNull() || rect.IsRectEmpty())
        return;
    // Only the part the bitmap has: a rectangle larger than the bitmap shows what was there.
    const int width = std::min(rect.Width(), bitmap->width());
    const int height = std::min(rect.Height(), bitmap->height());
    // The crop takes the smaller of each size: a 50×50 rectangle with an 80×30 bitmap draws the
    // top-left 50×30. The colour is keyed out after cropping, so only the drawn part is converted.
    dc->DrawImage(WithoutColour(bitmap->copy(0, 0, width, height), transparent), rect.left, rect.top);
}

void DrawBitmapBar(DC* dc, int left, int top, int right, int middleId, int leftCapId, int rightCapId)
{
    if (!dc)
        return;
    // A missing resource gives a null image, whose width is 0, so the arithmetic below treats a
    // missing cap as taking no room.
    const QImage middle = LoadBitmapResource(middleId);
    const QImage leftCap = LoadBitmapResource(leftCapId);
    const QImage rightCap = LoadBitmapResource(rightCapId);
    if (!leftCap.isNull())
        dc->DrawImage(leftCap, left, top);
    // The right cap ends one pixel before right, but the free width below is measured to right
    // itself.
    if (!rightCap.isNull())
        dc->DrawImage(rightCap, right - rightCap.width() - 1, top);
    // With left 0, right 100, caps 10 wide and a middle 30 wide, free is 80: two whole copies at x
    // 10 and 40, then a copy cropped to 20 pixels at x 70.
    const int free = right - left - leftCap.width() - rightCap.width();
    // Also keeps the division and modulo below off a zero width.
    if (middle.isNull() || middle.width() <= 0 || free <= 0)
        return;
    int x = left + leftCap.width();
    for (int copies = free / middle.width(); copies > 0; --copies, x += middle.width())
        dc->DrawImage(middle, x, top);
    if (const int rest = free % middle.width(); rest > 0)
        dc->DrawImage(middle.copy(0, 0, rest, middle.height()), x, top);
}

void DrawCenteredBitmap(DC* dc, const Rect& rect, int bitmapId)
{
    const QImage bitmap = LoadBitmapResource(bitmapId);
    if (!dc || bitmap.isNull())
        return;
    // A bitmap larger than the rectangle gets a negative offset and stays centred over it; a
    // rectangle 100 wide and a bitmap 40 wide give x = left + 30.
    const int x = rect.left + (rect.Width() - bitmap.width()) / 2;
    const int y = rect.top + (rect.Height() - bitmap.height()) / 2;
    dc->DrawImage(WithoutColour(bitmap, zem::RGB(255, 255, 255)), x, y);
}

void AddBitmapToImageList(ImageList* list, int bitmapId)
{
    const QImage bitmap = LoadBitmapResource(bitmapId);
    if (list && !bitmap.isNull())
        list->Add(bitmap, zem::RGB(255, 255, 255));
}

void DrawTextAligned(DC* dc, const Rect& rect, const std::string& text, int align)
{
    if (!dc || text.empty())
        return;
    // This flag is used only by the single-line fallback; the wrapped block is placed by hand
    // below.
    const unsigned vertical = align == 0 ? DT_TOP : align == 8 ? DT_BOTTOM : DT_VCENTER;
    Rect line = rect;
    // Measures into a copy so the rectangle is not changed. The single-line height decides below
    // whether the rectangle can hold two lines.
    const int lineHeight = dc->DrawText(text, line, DT_CALCRECT | DT_SINGLELINE);
    Rect block = rect;
    const unsigned wrap = DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL;
    // The measured block keeps the rectangle's width as its wrap width; only its resulting size is
    // used.
    dc->DrawText(text, block, DT_CALCRECT | wrap);
    const int width = block.Width(), height = block.Height();
    // The block is centred horizontally, and align picks its top the same way as the vertical flag
    // above.
    block.left = rect.left + (rect.Width() - width) / 2;
    block.right = block.left + width;
    block.top = align == 0 ? rect.top : align == 8 ? rect.bottom - height : rect.top + (rect.Height() - height) / 2;
    block.bottom = block.top + height;
    if (height > rect.Height()) {
        if (rect.Height() < 2 * lineHeight) {
            dc->DrawText(text, rect, DT_SINGLELINE | DT_CENTER | vertical);
            return;
        }
        block.top = rect.top;
        block.bottom = rect.bottom;
    }
    dc->DrawText(text, block, wrap);
}

void DrawTextLines(DC* dc, int left, int top, int right, int bottom, const std::string& text, int extra,
                   int lineHeight)
{
    if (!dc)
        return;
    // The height of an empty string's extent is taken as the font's line height.
    const int fontHeight = dc->GetTextExtent("").cy;
    const int step = lineHeight != 0 ? lineHeight : fontHeight + extra;
    std::vector<std::string> pieces;
    SplitToArray(text, "\n", pieces, false);
    // Each line's rectangle is one font height tall and moves down by step; bottom is not used.
    Rect line(left, top, right, top + fontHeight);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string piece = pieces[i];
        // Removes the "\r" that stays on each piece when the text has "\r\n" line ends and is
        // split on "\n".
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        const bool last = i + 1 == pieces.size();
        if (last && piece.empty())
            break;  // a text ending in "\n" has no empty last line
        dc->DrawText(piece, line, 0);
        line.OffsetRect(0, step);
    }
}

int FitFontSizeToRect(DC* dc, const std::string& text, const std::string& face, int size, const Rect& rect,
                      double ratio)
{
    if (!dc)
        return size;
    // A ratio outside 0 to 1 is clamped, and 1 keeps the whole rectangle.
    ratio = std::clamp(ratio, 0.0, 1.0);
    // The margins are split evenly: a 200×100 rectangle with ratio 0.8 gives dx 20 and dy 10, so
    // the box is 160×80.
    const int dx = static_cast<int>(rect.Width() * (1 - ratio) / 2);
    const int dy = static_cast<int>(rect.Height() * (1 - ratio) / 2);
    const Rect box(rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy);
    if (box.IsRectEmpty())
        return size;
    // Restores the caller's font when the trial fonts below are done, whichever way the loop ends.
    FontKeeper keeper(dc);
    int fitting = size;
    // The start size itself is never measured: trials go up 20 tenths (two points) at a time, and
    // the first one that reaches the box's width or height ends the search, leaving the last size
    // that stayed strictly inside.
    for (int trial = size + 20; trial <= kMaxFitSize; trial += 20) {
        // Weight 700 is bold, not italic, not underlined.
        dc->SelectFont(Font(zem::LogFont{PointSizeToHeight(trial), 700, false, false, face}));
        Rect measured = box;
        dc->DrawText(text, measured, DT_CALCRECT | DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (measured.Height() >= box.Height() || measured.Width() >= box.Width())
            break;
        fitting = trial;
    }
    return fitting;
}

Rect DrawListCard(DC* dc, const Rect& item, int dx, int dy, bool selected)
{
    constexpr zem::COLORREF kFrame = zem::RGB(196, 202, 227);
    dc->FillSolidRect(item, zem::RGB(255, 255, 255));
    Rect inner = item;
    inner.DeflateRect(dx, dy, dx, dy);
    dc->FrameRect(inner, kFrame);
    inner.DeflateRect(1);
    dc->FillSolidRect(inner, selected ? kFrame : zem::RGB(247, 247, 247));
    dc->SetTextColor(zem::RGB(0, 0, 0));
    // These are left set for the text the caller draws on the card.
    dc->SetBkMode(TRANSPARENT);
    return inner;
}

void FillCellBackground(DC* dc, const Rect& rect)
{
    if (!dc)
        return;
    // Any setting other than 1 gives the plain grey.
    if (AppServices().GetWeekTableBackground() != 1) {
        dc->FillSolidRect(rect, zem::RGB(129, 129, 129));
        return;
    }
    dc->FillSolidRect(rect, zem::RGB(0, 0, 0));
    // No stars where there is no room for one: the positions are taken modulo the size.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Seeded once per process and never reseeded, so the stars differ on each paint as the
    // sequence goes on.
    static std::minstd_rand random{std::random_device{}()};
    for (int star = 0; star < 333; ++star) {
        // Each of the 333 stars takes five numbers: three for its colour channels (0 to 254) and
        // two for its position inside the rectangle.
        const unsigned r1 = random(), r2 = random(), r3 = random(), r4 = random(), r5 = random();
        const zem::COLORREF colour = zem::RGB(static_cast<int>(r3 % 255), static_cast<int>(r2 % 255),
                                              static_cast<int>(r1 % 255));
        dc->FillSolidRect(rect.left + static_cast<int>(r5 % static_cast<unsigned>(rect.Width())),
                          rect.top + static_cast<int>(r4 % static_cast<unsigned>(rect.Height())), 1, 1, colour);
    }
}

namespace {

bool WrappedFits(DC& dc, const std::string& text, const Rect& box)
{
    Rect measured = box;
    // Uses the flags of wrapped, centred drawing; DT_NOPREFIX keeps "&" as text rather than a
    // mnemonic.
    dc.DrawText(text, measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    return measured.Width() <= box.Width() && measured.Height() <= box.Height();
}

}  // namespace

std::string ShortenedToFit(DC& dc, const std::string& text, const Rect& box)
{
    // A single UTF-8 character, so it is counted as one character when the kept start is measured.
    static const std::string kMore = "…";
    if (WrappedFits(dc, text, box))
        return text;
    std::vector<std::size_t> ends;  // after each character
    // ends[k - 1] is the byte length of the first k characters. Taking at least 1 lets the loop
    // get past a byte that Utf8CharLength reports as length 0, and the min keeps a cut-off
    // sequence at the end inside the string.
    for (std::size_t i = 0; i < text.size(); i += std::max<std::size_t>(1, zem::Utf8CharLength(text, i)))
        ends.push_back(std::min(text.size(), i + std::max<std::size_t>(1, zem::Utf8CharLength(text, i))));
    // A binary search on the number of characters kept, assuming that a start which fits stays
    // fitting when shortened. With 5 characters: middle 3 fits so low is 3, then middle 4 does not
    // so high is 3, and 3 characters plus "…" are returned.
    std::size_t low = 0, high = ends.size();  // characters kept
    while (low < high) {
        // Rounding up keeps middle above low, so setting low = middle always makes progress.
        const std::size_t middle = (low + high + 1) / 2;
        if (WrappedFits(dc, text.substr(0, ends[middle - 1]) + kMore, box))
            low = middle;
        else
            high = middle - 1;
    }
    // No character fits together with "…", so "…" is returned alone.
    return (low == 0 ? std::string() : text.substr(0, ends[low - 1])) + kMore;
}
