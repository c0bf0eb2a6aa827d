/*
 * Tests the DC drawing layer by painting into QImages and reading the pixels back with
 * BoundsOfColor, CountColor and PixelAt. Each test paints inside a scope so the DC is gone before
 * the pixels are read. The tests cover rectangles and lines that leave out their right and bottom
 * edges and their end points, 3D frames, inverting focus frames, text measured, wrapped, centred
 * and clipped in a font, measurements that must not depend on fonts used earlier, the mapping of
 * Windows font faces, and tag images drawn over a background with their white left out.
 */
#include "support/TableTestSupport.h"
#include "platform/gui/DC.h"
#include "platform/gui/ImageList.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace zem::gui;
using zem::COLORREF;
using zem::LogFont;
using zem::Rect;
using zem::RGB;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(GuiDrawing, RectanglesAndLinesLeaveOutTheirRightBottomAndEndPoint)
{
    QImage image = WhiteImage(20, 20);
    {
        DC dc(&image);
        // Fills x 2 to 4 and y 2 to 3; BoundsOfColor gives the same exclusive rectangle back.
        dc.FillSolidRect(Rect(2, 2, 5, 4), kRed);
        dc.SetPenColor(kBlue);
        dc.MoveTo(2, 10);
        // Covers x 2 to 7: the start point is drawn and the end point at x 8 is left out.
        dc.LineTo(8, 10);   // horizontal, left to right
        dc.MoveTo(8, 12);
        // Drawn right to left, this covers x 8 down to 3, so the bounds are (3, 12, 9, 13).
        dc.LineTo(2, 12);   // right to left
        dc.MoveTo(12, 2);
        dc.LineTo(12, 6);   // vertical
        dc.MoveTo(12, 12);
        // The diagonal covers (12,12) to (16,16), which is 5 pixels; (17,17) stays white.
        dc.LineTo(17, 17);  // diagonal
    }
    EXPECT_EQ(BoundsOfColor(image, Rect(0, 0, 10, 8), kRed), Rect(2, 2, 5, 4));
    EXPECT_EQ(BoundsOfColor(image, Rect(0, 10, 10, 11), kBlue), Rect(2, 10, 8, 11));
    EXPECT_EQ(BoundsOfColor(image, Rect(0, 12, 10, 13), kBlue), Rect(3, 12, 9, 13));
    EXPECT_EQ(BoundsOfColor(image, Rect(11, 0, 14, 9), kBlue), Rect(12, 2, 13, 6));
    EXPECT_EQ(CountColor(image, Rect(11, 11, 20, 20), kBlue), 5);
    EXPECT_EQ(PixelAt(image, 16, 16), kBlue);
    EXPECT_EQ(PixelAt(image, 17, 17), kWhite);
}

TEST(GuiDrawing, ThreeDimensionalFrameAndFocusFrame)
{
    QImage image = WhiteImage(20, 20);
    const COLORREF light = RGB(250, 250, 250), dark = RGB(10, 10, 10);
    {
        DC dc(&image);
        dc.FillSolidRect(Rect(0, 0, 20, 20), kBlue);
        // In a rectangle of 2 to 10 by 2 to 8, the right edge is x 9 and the bottom edge y 7; both
        // are drawn dark, and the corners they share with the light edges are dark too.
        dc.Draw3dRect(Rect(2, 2, 10, 8), light, dark);
    }
    // Top and left edge light except the last pixel of each; right and bottom edge dark in full.
    EXPECT_EQ(PixelAt(image, 2, 2), light);
    EXPECT_EQ(PixelAt(image, 8, 2), light);
    EXPECT_EQ(PixelAt(image, 9, 2), dark);
    EXPECT_EQ(PixelAt(image, 2, 6), light);
    EXPECT_EQ(PixelAt(image, 2, 7), dark);
    EXPECT_EQ(PixelAt(image, 9, 7), dark);
    EXPECT_EQ(PixelAt(image, 5, 5), kBlue);
    EXPECT_EQ(PixelAt(image, 10, 8), kBlue);

    const QImage before = image;
    {
        DC dc(&image);
        // The focus frame inverts every other pixel along its edge, so drawing it a second time
        // restores the image exactly.
        dc.DrawFocusRect(Rect(1, 1, 15, 15));
    }
    EXPECT_NE(PixelAt(image, 1, 1), PixelAt(before, 1, 1));  // inverted
    EXPECT_EQ(PixelAt(image, 2, 1), PixelAt(before, 2, 1));  // dotted: every other pixel
    EXPECT_EQ(PixelAt(image, 5, 5), kBlue);                  // inside untouched
    {
        DC dc(&image);
        dc.DrawFocusRect(Rect(1, 1, 15, 15));
    }
    EXPECT_EQ(image, before);  // a second call removes it
}

TEST(GuiDrawing, TextIsCentredWrappedAndMeasuredAsTheGridsNeed)
{
    const Font font = Font::FromPoints(90, "宋体");
    QImage image = WhiteImage(200, 100);
    const int lineHeight = font.LineHeight();
    ASSERT_GT(lineHeight, 10);
    {
        DC dc(&image);
        dc.SelectFont(font);
        // Height 0 and width 1000; with DT_CALCRECT, DrawText returns the height and narrows the
        // rectangle to the text's width.
        Rect single(0, 0, 1000, 0);
        EXPECT_EQ(dc.DrawText("数学", single, DT_CALCRECT | DT_SINGLELINE), lineHeight);
        EXPECT_EQ(single.Width(), font.TextWidth("数学"));
        // 9 points give a height of -12, that is 12-pixel characters, so two of them measure 24.
        EXPECT_EQ(single.Width(), 24);  // two 12-pixel characters

        struct Case {
            const char* text;
            int width;
            unsigned format;
            int lines;
        };
        const Case cases[] = {
            {"语文数学英语", 50, DT_WORDBREAK, 2},                  // Chinese breaks between characters
            {"Math Physics", 40, DT_WORDBREAK, 2},                  // Latin text breaks between words
            {"Mathematics", 30, DT_WORDBREAK, 1},                   // a long word stays whole...
            {"Mathematics", 30, DT_WORDBREAK | DT_EDITCONTROL, 3},  // ...unless broken like an edit control
            {"第一行\n第二行", 200, 0, 2},                           // explicit lines
            {"第一行\n第二行", 200, DT_SINGLELINE, 1},
        };
        for (const Case& c : cases) {
            Rect r(0, 0, c.width, 0);
            EXPECT_EQ(dc.DrawText(c.text, r, DT_CALCRECT | c.format), c.lines * lineHeight) << c.text;
            // A word longer than the limit may widen the rectangle, but never past the text's own
            // width.
            EXPECT_LE(r.Width(), std::max(c.width, font.TextWidth(c.text))) << c.text;
        }

        dc.SetTextColor(kBlue);
        dc.DrawText("中", Rect(0, 0, 100, 40), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    // Centred on one line: the ink sits in the middle of the rectangle.
    const Rect ink = BoundsOfColor(image, Rect(0, 0, 100, 40), kBlue);
    ASSERT_FALSE(ink.IsRectEmpty());
    // The ink's centre must be within 2 pixels of x 50 and within 3 pixels of y 20.
    EXPECT_NEAR((ink.left + ink.right) / 2, 50, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 3);
}

// A DC keeps what it measured in each font: a text measured again after other sizes, faces and
// spacings gives what a DC measuring it for the first time in that font gives.
TEST(GuiDrawing, TextMeasuresFollowTheFontSelectedWhateverWasMeasuredBefore)
{
    struct Case {
        const char* name;
        LogFont font;
        int extra;
    };
    const Case cases[] = {
        {"9 points", Font::FromPoints(90, "宋体").GetLogFont(), 0},
        {"14 points", Font::FromPoints(140, "宋体").GetLogFont(), 0},
        {"another face", Font::FromPoints(90, "楷体").GetLogFont(), 0},
        {"a fixed-pitch face", Font::FromPoints(90, "新宋体").GetLogFont(), 0},
        {"spaced", Font::FromPoints(90, "宋体").GetLogFont(), 3},
        {"a cell height", LogFont{16, 400, false, false, "宋体"}, 0},
    };
    const char* texts[] = {"Mathematics", "数学 Physics", "语文数学英语物理化学"};
    // Gives the extent's width and height and the height and width of text wrapped at 60 pixels,
    // all four compared as one vector.
    const auto measure = [&](DC& dc, const Case& c, const char* text) {
        dc.SelectFont(Font(c.font));
        dc.SetTextCharacterExtra(c.extra);
        Rect wrapped(0, 0, 60, 0);
        const int height = dc.DrawText(text, wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
        const zem::Size extent = dc.GetTextExtent(text);
        return std::vector<int>{extent.cx, extent.cy, height, wrapped.Width()};
    };
    QImage image = WhiteImage(100, 100);
    // One DC measures every case twice in a row. Anything it kept from an earlier font would
    // differ from what a fresh DC measures.
    DC shared(&image);
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            for (const char* text : texts) {
                QImage fresh = WhiteImage(100, 100);
                DC first(&fresh);
                EXPECT_EQ(measure(shared, c, text), measure(first, c, text)) << c.name << ": " << text;
            }
        }
    }
    // The widths differ between the fonts, or the table would prove nothing.
    QImage fresh = WhiteImage(100, 100);
    DC dc(&fresh);
    std::set<int> widths;
    for (const Case& c : cases)
        widths.insert(measure(dc, c, "Mathematics").front());
    // Every case must give a different width for "Mathematics"; equal widths would let a stale
    // measurement pass unseen.
    EXPECT_EQ(widths.size(), std::size(cases));
}

TEST(GuiDrawing, TextIsClippedToItsRectangle)
{
    QImage image = WhiteImage(100, 40);
    {
        DC dc(&image);
        dc.SelectFont(Font::FromPoints(90, "宋体"));
        dc.SetTextColor(kBlue);
        // Eight 12-pixel characters need about 96 pixels, far wider than the 30-pixel rectangle.
        dc.DrawText("一二三四五六七八", Rect(10, 5, 40, 30), DT_SINGLELINE | DT_LEFT);
    }
    const Rect ink = BoundsOfColor(image, Rect(0, 0, 100, 40), kBlue);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 40);
}

TEST(GuiDrawing, WindowsFacesMapToTheInstalledChineseFonts)
{
    EXPECT_EQ(ResolveFace("宋体").toStdString(), "WenQuanYi Micro Hei");
    EXPECT_EQ(ResolveFace("微软雅黑").toStdString(), "WenQuanYi Micro Hei");
    EXPECT_EQ(ResolveFace("楷体_GB2312").toStdString(), "AR PL UKai CN");
    EXPECT_EQ(ResolveFace("simhei").toStdString(), "WenQuanYi Micro Hei");
    // Unknown and empty faces fall back to the same font as 宋体.
    EXPECT_EQ(ResolveFace("No Such Face").toStdString(), "WenQuanYi Micro Hei");
    EXPECT_EQ(ResolveFace("").toStdString(), "WenQuanYi Micro Hei");

    // Negative values are character heights; the numbers match tenths of a point scaled by 96/72
    // and rounded: 90 gives 12, 80 gives 10.67 and so 11.
    EXPECT_EQ(PointSizeToHeight(90), -12);
    EXPECT_EQ(PointSizeToHeight(80), -11);
    const Font cell(zem::LogFont{16, 700, true, false, "黑体"});
    // A positive height, here 16, is taken as the cell height, and the weight 700 and the italic
    // flag carry into the QFont.
    EXPECT_NEAR(cell.LineHeight(), 16, 1);  // a positive height is the cell height
    EXPECT_TRUE(cell.GetQFont().italic());
    EXPECT_EQ(cell.GetQFont().weight(), QFont::Bold);
}

TEST(GuiDrawing, TagImagesAreDrawnOverTheBackgroundWithoutTheirWhite)
{
    ImageList images(16, 16);
    // Add takes the colour treated as transparent and returns the new image's index.
    EXPECT_EQ(images.Add(MakeTagImage(TagImage::Padlock), kWhite), 0);
    EXPECT_EQ(images.Add(MakeTagImage(TagImage::ChainLink), kWhite), 1);
    EXPECT_EQ(images.Add(MakeTagImage(TagImage::NoEntry), kWhite), 2);

    const COLORREF green = RGB(0, 160, 0);
    QImage image(3 * 20, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    {
        DC dc(&image);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(images.Draw(dc, i, {i * 20, 2}));
        // Index 3 was never added, so Draw draws nothing and returns false.
        EXPECT_FALSE(images.Draw(dc, 3, {0, 0}));
    }
    for (int i = 0; i < 3; ++i) {
        const Rect cellOfImage(i * 20, 2, i * 20 + 16, 18);
        // More than 20 pixels of each 16 by 16 cell must differ from the background, so the image
        // was drawn; none may be white.
        EXPECT_GT(cellOfImage.Width() * cellOfImage.Height() - CountColor(image, cellOfImage, green), 20) << i;
        EXPECT_EQ(CountColor(image, cellOfImage, kWhite), 0) << i;
        EXPECT_EQ(PixelAt(image, i * 20, 2), green) << i;                          // corners stay transparent
    }
    EXPECT_EQ(PixelAt(image, 40 + 7, 2 + 3), RGB(255, 140, 0));    // the orange disc
    // The bar is RGB(250, 250, 250), not the white key colour, so it is kept while pure white is
    // left out.
    EXPECT_EQ(PixelAt(image, 40 + 7, 2 + 7), RGB(250, 250, 250));  // and its bar
}

}  // namespace
