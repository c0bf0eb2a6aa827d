/*
 * Builds the one shared theme on first use: three tag images, then the palette of mode 0. SetMode
 * copies another mode's palette from PaletteOf into the fields the getters read, so every later
 * paint uses the new colours.
 */
#include "table/TableTheme.h"

using zem::RGB;

CTableTheme& CTableTheme::Instance()
{
    static CTableTheme theme;
    return theme;
}

CTableTheme::CTableTheme()
{
    using zem::gui::TagImage;
    const zem::COLORREF white = RGB(255, 255, 255);
    m_images.Add(zem::gui::MakeTagImage(TagImage::Padlock), white);
    m_images.Add(zem::gui::MakeTagImage(TagImage::ChainLink), white);
    m_images.Add(zem::gui::MakeTagImage(TagImage::NoEntry), white);
    LoadPalette();
}

int CTableTheme::SetMode(int mode)
{
    const int previous = m_mode;
    m_mode = mode;
    LoadPalette();
    return previous;
}

CTableTheme::Palette CTableTheme::PaletteOf(int mode)
{
    const zem::COLORREF white = RGB(255, 255, 255);
    const zem::COLORREF grey = RGB(180, 180, 180);
    // Values follow the Palette field order; mode 0 gives the coloured palette.
    if (mode == 0)
        return {RGB(242, 242, 242), RGB(223, 223, 223), RGB(231, 231, 231), RGB(210, 210, 210), grey, grey,
                RGB(255, 238, 0), RGB(106, 232, 106), RGB(255, 0, 0), RGB(31, 26, 23), white};
    // Every other mode: black table, white rows and marks, and a white forbidden colour, which
    // CCell::Draw checks before drawing white text.
    return {RGB(0, 0, 0), white, white, white, grey, grey, white, white, white, white, RGB(0, 0, 0)};
}

// Must run after each change of m_mode, or the getters keep the old palette.
void CTableTheme::LoadPalette()
{
    const Palette palette = PaletteOf(m_mode);
    m_tableBk = palette.tableBk;
    m_rowA = palette.rowA;
    m_rowB = palette.rowB;
    m_rowC = palette.rowC;
    m_morningReading = palette.morningReading;
    m_selfStudy = palette.selfStudy;
    m_picked = palette.picked;
    m_friend = palette.friendColor;
    m_forbidden = palette.forbidden;
    m_titleBk = palette.titleBk;
    m_titleText = palette.titleText;
}
