/*
 * Turns print settings into pixel geometry for printed timetables. The paper size and margins in
 * millimetres become a page rectangle and a content rectangle at the device's resolution. The
 * weekly layout then splits the content rectangle into one to six table slots and sizes the title,
 * header, banner and row bands and the columns to fit the first slot. CalcPageRect must run before
 * any slot or metric is read. Title templates are expanded here, and the shared weekly and school
 * layouts are reached through application services, with a built-in default object when services
 * hold none.
 */
#include "app/output/PageLayout.h"

#include "app/shared/AppServices.h"
#include "app/shared/Vocabulary.h"
#include "base/CellLayouts.h"
#include "base/DayRows.h"
#include "base/SchoolStructure.h"
#include "platform/gui/Font.h"
#include "table/UICore.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cstdint>

using zem::Rect;

namespace {

// Kinds 1 and 2 keep their own entry; any other kind, negative ones included, shares entry 0.
int KindIndex(int kind)
{
    return kind == 1 || kind == 2 ? kind : 0;
}

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3.
int Trunc(double value)
{
    return static_cast<int>(value);
}

}  // namespace

// Without a device the primary screen's resolution is used, but only when a GUI application
// exists; otherwise 96 stays.
void DeviceResolution(const QPaintDevice* device, int* dpiX, int* dpiY)
{
    int x = 96;
    int y = 96;
    if (device) {
        x = device->logicalDpiX();
        y = device->logicalDpiY();
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            x = qRound(screen->logicalDotsPerInchX());
            y = qRound(screen->logicalDotsPerInchY());
        }
    }
    *dpiX = std::max(1, x);
    *dpiY = std::max(1, y);
}

zem::LogFont PrintLogFont(const CFontSpec& font, int dpiY)
{
    // The point size at the device's resolution, rounded as the system's MulDiv rounds.
    const int pixels = static_cast<int>((static_cast<std::int64_t>(font.size) * dpiY + 36) / 72);
    // Example: size 12 at 96 dpi gives (1152 + 36) / 72 = 16 pixels, stored negated, with weight
    // 700 for bold and 400 otherwise.
    return zem::LogFont{-std::max(1, pixels), font.bold ? 700 : 400, false, false, font.faceName};
}

CPageLayout::CPageLayout()
{
    // The qualified call runs the base defaults only, whatever a subclass defines.
    CPageLayout::SetDefaults();
}

void CPageLayout::GetPaperSize(int* widthMm, int* heightMm) const
{
    // Paper 0 gives 297 by 420 mm and paper 2 gives 148 by 210 mm; any other value keeps 210 by
    // 297 mm.
    int shortSide = 210, longSide = 297;
    if (paper == 0) {
        shortSide = 297;
        longSide = 420;
    } else if (paper == 2) {
        shortSide = 148;
        longSide = 210;
    }
    *widthMm = orientation != 0 ? shortSide : longSide;
    *heightMm = orientation != 0 ? longSide : shortSide;
}

void CPageLayout::CalcPageRect(const QPaintDevice* device, bool, const CSchoolStructure*)
{
    int width = 0, height = 0;
    GetPaperSize(&width, &height);
    // The resolution is stored in the object, and later font sizing reads dpiY from it.
    DeviceResolution(device, &dpiX, &dpiY);
    // Both factors from the horizontal resolution, as the stored layouts were made.
    pxPerMmX = pxPerMmY = dpiX * kMmPerInchInverse;
    paperRect = Rect(0, 0, Trunc(pxPerMmX * width), Trunc(pxPerMmY * height));
    // Margins are cut in from each edge of the paper rectangle, which always starts at the origin.
    contentRect = Rect(Trunc(marginLeft * pxPerMmX), Trunc(marginTop * pxPerMmY),
                       paperRect.right - Trunc(marginRight * pxPerMmX), paperRect.bottom - Trunc(marginBottom * pxPerMmY));
}

void CPageLayout::SetDefaults()
{
    // The Windows face name: the font alias table turns it into the installed KaiTi family.
    const std::string kai = "楷体";
    // Only the title takes the table font; the other four slots share the face set just above.
    fonts[FONT_TITLE] = {CUICore::instance()->GetDefaultTableFontName(), 18, true, false};
    fonts[FONT_HEADER] = {kai, 9, true, false};
    fonts[FONT_SMALL] = {kai, 9, false, false};
    fonts[FONT_CONTENT] = {kai, 12, false, false};
    fonts[FONT_CONTENT2] = {kai, 9, false, false};
}

CWeekTablePageLayout::CWeekTablePageLayout()
{
    // The two standard banner rows: before the afternoon and before the night.
    blankLines[0].segment = zem::kAfternoon;
    blankLines[1].segment = zem::kNight;
}

void CWeekTablePageLayout::SetDefaults()
{
    CPageLayout::SetDefaults();
    SheetType = 0;
    TitleFormat = "%NAME%";
    std::fill(std::begin(CourseInfoFormat), std::end(CourseInfoFormat), 0);
    ShowHeadTeacherName = false;
    ShowWeekCount = false;
    ShowDate = true;
    ShowSectionName = false;
    NormalPrint = true;
    TableLayout = 0;
    CellHeightInSingleMode = 18;
}

int CWeekTablePageLayout::GetTablesPerPage() const
{
    switch (TableLayout) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
    case 5:
        return 6;
    default:
        return 1;
    }
}

Rect CWeekTablePageLayout::GetTableRect(int i) const
{
    // An index outside the array gives an empty rectangle; slots beyond GetTablesPerPage are also
    // empty, since LayoutTableRects clears every slot first.
    return i >= 0 && i < kMaxTablesPerPage ? tableSlots[i] : Rect();
}

int CWeekTablePageLayout::CountBreakRows(const CSchoolStructure& structure) const
{
    // Break rows come from the segment counts with the two banner entries applied, and each one
    // costs a banner band in CalcMetrics.
    return zem::BreakRowCount(zem::DayRows(structure.GetSegmentCounts(), blankLines));
}

void CWeekTablePageLayout::CalcPageRect(const QPaintDevice* device, bool temporary, const CSchoolStructure* structure)
{
    // The order matters: table slots need the content rectangle and scale, and the metrics read
    // slot 0 and may shorten it.
    CPageLayout::CalcPageRect(device, temporary, structure);
    LayoutTableRects();
    CalcMetrics(device, temporary, structure);
}

void CWeekTablePageLayout::LayoutTableRects()
{
    // Clearing first lets a relayout start slot 0 at full height after an earlier CalcMetrics
    // shortened it.
    std::fill(std::begin(tableSlots), std::end(tableSlots), Rect());
    const int L = contentRect.left, T = contentRect.top, R = contentRect.right, B = contentRect.bottom;
    const int gx = Trunc(tableGapX * pxPerMmX), gy = Trunc(tableGapY * pxPerMmY);
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    switch (TableLayout) {
    case 1:
        // The halves meet at the centre, each pulled back by the gap, so two tables sit 2 gaps
        // apart.
        tableSlots[0] = Rect(L, T, cx - gx, B);
        tableSlots[1] = Rect(cx + gx, T, R, B);
        break;
    case 2:
        tableSlots[0] = Rect(L, T, R, cy - gy);
        tableSlots[1] = Rect(L, cy + gy, R, B);
        break;
    case 3:
        tableSlots[0] = Rect(L, T, cx - gx, cy - gy);
        tableSlots[1] = Rect(cx + gx, T, R, cy - gy);
        tableSlots[2] = Rect(L, cy + gy, cx - gx, B);
        tableSlots[3] = Rect(cx + gx, cy + gy, R, B);
        break;
    case 4: {
        // Example: content from 0 to 900 with a 10 px gap gives w = 286, so columns start at 0,
        // 306 and 612, each 2 gaps apart.
        const int w = (R - L - 4 * gx) / 3;
        for (int column = 0; column < 3; ++column) {
            const int left = L + column * (w + 2 * gx);
            tableSlots[column] = Rect(left, T, left + w, cy - gy);
            tableSlots[3 + column] = Rect(left, cy + gy, left + w, B);
        }
        break;
    }
    case 5: {
        // The same sharing as case 4, but the three bands run down the page in two columns.
        const int h = (B - T - 4 * gy) / 3;
        for (int row = 0; row < 3; ++row) {
            const int top = T + row * (h + 2 * gy);
            tableSlots[2 * row] = Rect(L, top, cx - gx, top + h);
            tableSlots[2 * row + 1] = Rect(cx + gx, top, R, top + h);
        }
        break;
    }
    default:
        tableSlots[0] = Rect(L, T, R, B);
        break;
    }
}

void CWeekTablePageLayout::CalcMetrics(const QPaintDevice* device, bool temporary, const CSchoolStructure* structure)
{
    // Every slot of a layout has the same size as slot 0, so its height sizes the bands of all
    // tables.
    const Rect& slot = tableSlots[0];
    const int H = slot.bottom - slot.top;
    const double e = pxPerMmY;
    const bool single = GetTablesPerPage() == 1;
    // Several tables a page give their rows what the weekday heads and the date line do not need.
    titleHeight = Trunc((single ? 12 : 8) * e);
    headerHeight = Trunc((single ? 8 : 5) * e);
    infoHeight = Trunc((single ? 6 : 4) * e);
    spacing = Trunc((single ? 3 : 2) * e);
    // The banner is also held to a thirtieth of the slot height.
    bannerHeight = std::min(H / 30, Trunc((single ? 6 : 5) * e));
    if (TitleBandLines(temporary ? TempTitleFormat : TitleFormat) > 1)
        titleHeight = Trunc(titleHeight * 1.5);

    const int breaks = structure ? CountBreakRows(*structure) : 0;
    const int n = structure ? structure->GetDayNodeCount() : 0;
    int rest = 0;
    if (n == 0) {
        rowHeight = Trunc(12 * e);
    } else {
        // Example at 4 px per mm for one table, H = 1000, 2 breaks and 8 day rows: 24 + 48 + 24 +
        // 32 + 48 = 176 fixed, leaving 824, so rows get 103.
        int fixed = 2 * spacing + breaks * bannerHeight + infoHeight + headerHeight + titleHeight;
        if (H - fixed < n) {
            // A slot too small for its rows: the bands give way in proportion, so that every row
            // keeps at least a pixel and the table stays inside its slot.
            const std::int64_t room = std::max(0, H - n);
            for (int* band : {&titleHeight, &headerHeight, &infoHeight, &spacing, &bannerHeight})
                *band = std::max<int>(1, static_cast<int>(*band * room / std::max(1, fixed)));
            fixed = 2 * spacing + breaks * bannerHeight + infoHeight + headerHeight + titleHeight;
        }
        const int free = H - fixed;
        rowHeight = std::max(1, free / n);
        // Pixels left by the integer division go to rest and come off the grid height.
        rest = std::max(0, free - rowHeight * n);
        if (single && CellHeightInSingleMode > 0) {
            const int cap = std::max(1, Trunc(CellHeightInSingleMode * e));
            if (cap < rowHeight) {
                const int saved = n * (rowHeight - cap);
                // Continuing the example with an 18 mm cap of 72 px: 8 rows save 248 px, which
                // comes off slot 0 only.
                tableSlots[0].bottom -= saved;
                rest += saved;
                rowHeight = cap;
            }
        }
    }
    gridOffset = spacing + titleHeight;
    // H was taken before slot 0 shrank, so the saved pixels are removed here through rest.
    gridHeight = std::max(1, H - titleHeight - 2 * spacing - infoHeight - rest);

    const int x0 = slot.left, x1 = slot.right;
    sectionColumnWidth = ShowSectionName ? Trunc(8 * pxPerMmX) : 0;
    periodColumnWidth = PeriodColumnWidth(device, structure);
    dayColumnWidth = Trunc(20 * pxPerMmX);
    const int days = structure ? structure->GetWeekDayCount() : 0;
    if (days > 0) {
        dayColumnWidth = std::max(1, (x1 - sectionColumnWidth - periodColumnWidth - x0) / days);
        // Whatever the integer division of the days leaves goes to the period column, so the
        // columns fill the slot exactly: 803 px, 5 days and 60 for periods give days 148 and
        // periods 63.
        periodColumnWidth = std::max(1, x1 - days * dayColumnWidth - sectionColumnWidth - x0);
    }
}

int CWeekTablePageLayout::TitleBandLines(const std::string& titleTemplate)
{
    // The search starts at index 1, so a newline as the very first character does not make a
    // second line.
    return titleTemplate.find('\n', 1) != std::string::npos ? 2 : 1;
}

int CWeekTablePageLayout::PeriodColumnWidth(const QPaintDevice* device, const CSchoolStructure* structure) const
{
    int width = Trunc(6 * pxPerMmX);
    // Font measuring needs a GUI application; without one, or without a structure, the 6 mm
    // minimum is returned.
    if (!structure || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return width;
    std::vector<std::string> names;
    GetPeriodNames(names, *structure);
    // Several tables a page: the names shrink to the smallest legible size before the days give up
    // their width to them.
    constexpr int kLegiblePoints = 6;
    const bool several = GetTablesPerPage() > 1;
    CFontSpec face = fonts[FONT_SMALL];
    if (several && face.size > kLegiblePoints)
        face.size = kLegiblePoints;
    const zem::gui::Font font(PrintLogFont(face, dpiY));
    const QFontMetrics metrics = device ? QFontMetrics(font.GetQFont(), const_cast<QPaintDevice*>(device))
                                        : QFontMetrics(font.GetQFont());
    // A name of several lines ("第1节", its times under it) is as wide as its widest line.
    for (const std::string& name : names) {
        for (const QString& line : QString::fromStdString(name).split(QRegularExpression("\\r?\\n")))
            width = std::max(width, metrics.horizontalAdvance(line));
    }
    // Padding is 1.5 mm for several tables and 3 mm for one, and the whole is capped at 30 mm.
    return std::min(width + Trunc((several ? 1.5 : 3) * pxPerMmX), Trunc(30 * pxPerMmX));
}

std::string ExpandTitleTemplate(const std::string& titleTemplate, const std::string& tableName,
                                const std::string& schoolName)
{
    // One pass, so that a name holding a placeholder stays as it is.
    static constexpr std::string_view kName = "%NAME%";
    static constexpr std::string_view kSchool = "%SCHOOL%";
    std::string out;
    std::string_view rest = titleTemplate;
    while (!rest.empty()) {
        if (rest.starts_with(kName)) {
            out += tableName;
            rest.remove_prefix(kName.size());
        } else if (rest.starts_with(kSchool)) {
            out += schoolName;
            rest.remove_prefix(kSchool.size());
        } else {
            // Any character, a lone percent sign included, that starts no placeholder is copied as
            // it is.
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    // Example: "%NAME% - %SCHOOL%" with the table name "%SCHOOL%" gives "%SCHOOL% - " followed by
    // the school name.
    return out;
}

std::string ExpandTitleTemplate(const std::string& titleTemplate, const std::string& tableName)
{
    // The school name is read from application services at each call.
    return ExpandTitleTemplate(titleTemplate, tableName, AppServices().GetSchoolName());
}

int CWeekTablePageLayout::GetCourseInfoFormat(int kind) const
{
    // The stored value is read through KindIndex, so an unknown kind reads entry 0.
    return zem::CellLayoutOf(CourseInfoFormat[KindIndex(kind)]);
}

void CWeekTablePageLayout::SetCourseInfoFormat(int value, int kind)
{
    CourseInfoFormat[KindIndex(kind)] = value;
}

void CWeekTablePageLayout::SyncContentFonts()
{
    const CFontSpec& content = fonts[FONT_CONTENT];
    // Example: a 14 point content font gives header and small fonts of 12 in the same face,
    // keeping their own bold setting.
    const int size = std::clamp(content.size, 6, 12);
    for (int slot : {FONT_HEADER, FONT_SMALL}) {
        fonts[slot].faceName = content.faceName;
        fonts[slot].size = size;
    }
}

CTablePageLayout::CTablePageLayout()
{
    ShowFullName = false;
}

int CTablePageLayout::GetCourseInfoFormat(int kind) const
{
    return zem::CellLayoutOf(CourseInfoFormat[KindIndex(kind)]);
}

void CTablePageLayout::SetCourseInfoFormat(int value, int kind)
{
    CourseInfoFormat[KindIndex(kind)] = value;
}

CWeekTablePageLayout& WeekPageLayout()
{
    // With no layout in services, one default object made on first use is returned to every
    // caller, so changes to it persist.
    if (CWeekTablePageLayout* layout = AppServices().GetWeekPageLayout())
        return *layout;
    static CWeekTablePageLayout defaults;
    return defaults;
}

CTablePageLayout& SchoolPageLayout()
{
    // Works as WeekPageLayout, with a separate static default of the school layout type.
    if (CTablePageLayout* layout = AppServices().GetSchoolPageLayout())
        return *layout;
    static CTablePageLayout defaults;
    return defaults;
}
