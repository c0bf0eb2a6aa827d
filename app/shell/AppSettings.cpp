// The program-wide settings of zem.ini: reading them when the context is made, and the setters.
#include "app/shell/AppContext.h"

#include "app/controls/GdiResources.h"
#include "app/shared/Paths.h"
#include "app/shared/SettingsFile.h"
#include "app/shared/Strings.h"
#include "base/CellLayouts.h"
#include "base/Log.h"
#include "base/TableNode.h"
#include "platform/Hooks.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr const char* kWeekTable = "WeekTable";
constexpr const char* kSchoolTable = "SchoolTable";
constexpr const char* kTableFont = "TableFont";
constexpr const char* kExport = "Export";
constexpr const char* kLineBreakToken = "|";
// A "|" typed into a title would read back as a line break: it is kept as the full-width bar,
// which looks the same and which both this program and older copies of the file read as itself.
constexpr const char* kTitleBar = "｜";

// Replaces any "|" already in the title with the full-width bar first, and only then lets
// EncodeLineBreaks write the line breaks as "|". In the other order the encoded breaks would be
// turned into bars too, and the breaks would be lost.
std::string EncodeTitle(const std::string& title)
{
    return EncodeLineBreaks(zem::ReplaceAll(title, kLineBreakToken, kTitleBar), kLineBreakToken);
}

// The keys of the context's own settings, read at start and written by their setters.
constexpr CSettingKey kSchoolNameKey{kCommonSection, "SchoolName"};
constexpr CSettingKey kLastPageKey{kCommonSection, "LastPage"};
constexpr CSettingKey kImportFormatKey{kCommonSection, "ImportFormat"};
constexpr CSettingKey kShowRoomNumberKey{kCommonSection, "ShowRoomNumber"};
constexpr CSettingKey kShowTeacherByGroupKey{kCommonSection, "ShowTeacherByGroup"};
constexpr CSettingKey kLastTaskFolderKey{kCommonSection, "LastTaskFolder"};
constexpr CSettingKey kLastOpenTaskFolderKey{kCommonSection, "LastOpenTaskFolder"};
// The Export section holds the folder, the range and two driver numbers. GetSpreadsheetDriver
// combines Driver with LUDriver rather than using either one alone.
constexpr CSettingKey kExportFolderKey{kExport, "Folder"};
constexpr CSettingKey kExportRangeKey{kExport, "ExportRange"};
constexpr CSettingKey kDriverKey{kExport, "Driver"};
constexpr CSettingKey kLUDriverKey{kExport, "LUDriver"};
constexpr CSettingKey kMergeContinuousKey{kWeekTable, "MergeContinuous"};
constexpr CSettingKey kAutoFillEmptyCellKey{kWeekTable, "AutoFillEmptyCell"};
constexpr CSettingKey kColorTableKey{kWeekTable, "ColorTable"};
constexpr CSettingKey kBackgroundKey{kWeekTable, "Background"};
constexpr CSettingKey kAutoShowDistributionKey{kWeekTable, "AutoShowDistribution"};
constexpr CSettingKey kPlaySoundInMovingKey{kWeekTable, "PlaySoundInMoving"};
constexpr CSettingKey kShowTagLockedKey{kWeekTable, "ShowTagLocked"};
constexpr CSettingKey kShowTagLinkedKey{kWeekTable, "ShowTagLinked"};
constexpr CSettingKey kShowTagDisabledKey{kWeekTable, "ShowTagDisabled"};

// The week-table layout's keys, in the order they are written.
using WeekLayout = CWeekTablePageLayout;
// Pointer-to-member tables let ReadWeekTableSettings and SaveWeekTableSettings loop over the same
// list. A pair added here is therefore both read and written, and the order of the array is the
// order of the writes.
const std::pair<const char*, int WeekLayout::*> kWeekNumbers[] = {
    {"SheetType", &WeekLayout::SheetType},
    {"PaperType", &WeekLayout::paper},
    {"PaperOrientation", &WeekLayout::orientation},
    {"TableLayout", &WeekLayout::TableLayout},
    {"CellHeightInSingleMode", &WeekLayout::CellHeightInSingleMode},
};
// One week-table font: its index into the layout's fonts array and its two keys. Sizes are read
// with the other numbers, while faces are read in a later pass.
struct FontKeys {
    int font;
    const char* sizeKey;
    const char* faceKey;
};
const FontKeys kWeekFonts[] = {
    {CPageLayout::FONT_TITLE, "FontTitleSize", "FontTitleName"},
    {CPageLayout::FONT_CONTENT, "FontContentSize", "FontContentName"},
    {CPageLayout::FONT_CONTENT2, "FontContentSize2", "FontContentName2"},
};
// The title texts are stored through EncodeTitle and read back through DecodeLineBreaks.
const std::pair<const char*, std::string WeekLayout::*> kWeekTitles[] = {
    {"TitleFormat", &WeekLayout::TitleFormat},
    {"TempTitleFormat", &WeekLayout::TempTitleFormat},
};
const std::pair<const char*, bool WeekLayout::*> kWeekFlags[] = {
    {"ShowFullName", &WeekLayout::ShowFullName},       {"ShowHeadTeacherName", &WeekLayout::ShowHeadTeacherName},
    {"ShowWeekCount", &WeekLayout::ShowWeekCount},     {"ShowDate", &WeekLayout::ShowDate},
    {"ShowSectionName", &WeekLayout::ShowSectionName}, {"NormalPrint", &WeekLayout::NormalPrint},
};
// Followed by the row index, so the keys run "BlankLine0", "BlankLine1" and so on, up to
// kMaxBlankLines - 1.
constexpr const char* kBlankLineKey = "BlankLine";

// The whole-school layout's keys.
constexpr const char* kSchoolTypeKey = "Type";
constexpr const char* kSchoolStyleKey = "Style";
constexpr const char* kSchoolFullNameKey = "ShowFullName";
constexpr const char* kSchoolSelfStudyKey = "ShowSS";

// The cell-text layout of table kind n: "CIF<n>", once "CourseInfoFormat<n>".
std::string CourseInfoKey(int kind)
{
    // Kinds 0 to 2 give "CIF0" to "CIF2". This key is the only one the save methods write.
    return "CIF" + std::to_string(kind);
}
std::string OldCourseInfoKey(int kind)
{
    // Read only as a fallback in GetIntWithOldKey when the CIF key is absent, and never written.
    return "CourseInfoFormat" + std::to_string(kind);
}

// The keys of table font n: "<n>_" and these, the second face's with "2" after them.
constexpr const char* kFaceKey = "Name";
constexpr const char* kSizeKey = "Size";
constexpr const char* kBoldKey = "Bold";
constexpr const char* kItalicKey = "Italic";

// Together with the key names above, table font 1's second-face bold flag is stored as "1_Bold2",
// and table font 0's main face as "0_Name".
std::string FontKeyPrefix(int which)
{
    return std::to_string(which) + "_";
}

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty, so callers can still tell that nothing was set. "/a/b" becomes
    // "/a/b/", and "/a/b/" is left as it is.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Bool(bool on)
{
    // Booleans are written as "1" or "0", while GetBool takes any nonzero number as true.
    return on ? "1" : "0";
}

// The text before its last '/', when one stands after the first character.
std::string CutLastPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b/c" gives "/a/b". "/x" is kept whole because its only slash is the first character, and
    // a text with no slash is returned unchanged.
    return slash != std::string::npos && slash > 0 ? path.substr(0, slash) : path;
}

bool IsOneDigit(const std::string& text)
{
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

// ---- Reading ----

bool CAppContext::GetBool(const std::string& section, const std::string& key, bool current) const
{
    // The current value is passed as the default, as 1 or 0, so a missing key leaves the setting
    // as it was.
    return GetConfigInt(section, key, current ? 1 : 0) != 0;
}

bool CAppContext::GetBool(const CSettingKey& key, bool current) const
{
    return GetBool(key.section, key.key, current);
}

int CAppContext::GetInt(const CSettingKey& key, int current) const
{
    return GetConfigInt(key.section, key.key, current);
}

std::string CAppContext::GetText(const CSettingKey& key, const std::string& current) const
{
    return GetConfig(key.section, key.key, current);
}

int CAppContext::GetIntWithOldKey(const std::string& section, const std::string& key, const std::string& oldKey,
                                  int current) const
{
    // -1 marks "not in the file", so a stored -1 counts as absent too and falls through to the old
    // key.
    const int value = GetConfigInt(section, key, -1);
    if (value != -1)
        return value;
    const int old = GetConfigInt(section, oldKey, -1);
    if (old == -1)
        return current;
    // Old-key values 1 and 2 are mapped to 3 and 4, and any other old value is kept. For example,
    // with no CIF0 and CourseInfoFormat0=2, the result is 4.
    return old == 1 ? 3 : old == 2 ? 4 : old;
}

void CAppContext::ReadSettings()
{
    // The name is read twice: once with the account's current name as the default, and once with
    // an empty default, so the second call receives only what the file itself holds.
    m_account.SetSchoolName(GetText(kSchoolNameKey, m_account.GetSchoolName()));
    m_account.SetSetSchoolName(GetText(kSchoolNameKey, ""));
    m_lastPage = GetInt(kLastPageKey, 1);

    // Layouts and table fonts must be read before SyncSchoolTableFont runs at the end, because it
    // copies table font 2.
    ReadWeekTableSettings();
    ReadSchoolTableSettings();
    ReadTableFonts();

    m_exportFolder = GetMyDocumentsFolder();
    const std::string exportFolder = GetText(kExportFolderKey, "");
    // The stored folder is used only when it passes PathIsKind(…, true); otherwise the documents
    // folder stays.
    if (!exportFolder.empty() && PathIsKind(exportFolder, true))
        m_exportFolder = WithSlash(exportFolder);
    m_exportRange = GetInt(kExportRangeKey, 0);
    m_driver = GetInt(kDriverKey, 0);
    // Driver values outside 0 to 2 fall back to 0. LUDriver is taken as read.
    if (m_driver < 0 || m_driver > 2)
        m_driver = 0;
    m_luDriver = GetInt(kLUDriverKey, 0);
    m_importFormat = GetInt(kImportFormatKey, 1);

    m_mergeContinuous = GetBool(kMergeContinuousKey, false);
    m_autoFillEmptyCell = GetBool(kAutoFillEmptyCellKey, false);
    m_colorTable = GetBool(kColorTableKey, false);
    m_background = GetInt(kBackgroundKey, 1);
    m_autoShowDistribution = GetBool(kAutoShowDistributionKey, true);
    m_playSoundInMoving = GetBool(kPlaySoundInMovingKey, true);
    m_showTagLocked = GetBool(kShowTagLockedKey, true);
    m_showTagLinked = GetBool(kShowTagLinkedKey, true);
    m_showTagDisabled = GetBool(kShowTagDisabledKey, true);
    m_showRoomNumber = GetBool(kShowRoomNumberKey, true);
    m_showTeacherByGroup = GetBool(kShowTeacherByGroupKey, true);
    const std::string lastTask = GetText(kLastTaskFolderKey, "");
    // An empty folder stays empty so that GetOpenFolder can fall back to the default task folder.
    m_lastTaskFolder = lastTask.empty() ? lastTask : WithSlash(lastTask);
    const std::string lastOpen = GetText(kLastOpenTaskFolderKey, "");
    m_lastOpenTaskFolder = lastOpen.empty() ? lastOpen : WithSlash(lastOpen);

    SyncSchoolTableFont();
}

void CAppContext::ReadWeekTableSettings()
{
    // Every read uses the layout's current value as its default, so a key missing from the file
    // keeps what the layout already held.
    CWeekTablePageLayout& l = m_weekLayout;
    for (const auto& [key, member] : kWeekNumbers)
        l.*member = GetConfigInt(kWeekTable, key, l.*member);
    for (const FontKeys& font : kWeekFonts)
        l.fonts[font.font].size = GetConfigInt(kWeekTable, font.sizeKey, l.fonts[font.font].size);
    for (const auto& [key, member] : kWeekTitles)
        l.*member =
            DecodeLineBreaks(GetConfig(kWeekTable, key, EncodeTitle(l.*member)), kLineBreakToken);
    for (int kind = 0; kind < 3; ++kind)
        l.CourseInfoFormat[kind] = zem::CellLayoutOf(
            GetIntWithOldKey(kWeekTable, CourseInfoKey(kind), OldCourseInfoKey(kind), l.CourseInfoFormat[kind]));
    for (const auto& [key, member] : kWeekFlags)
        l.*member = GetBool(kWeekTable, key, l.*member);

    // An empty content face marks the face as pending so that ApplyScannedFonts can fill it in
    // later. Other empty faces simply keep their current value.
    for (const FontKeys& font : kWeekFonts) {
        const std::string face = GetConfig(kWeekTable, font.faceKey, "");
        if (!face.empty())
            l.fonts[font.font].faceName = face;
        else if (font.font == CPageLayout::FONT_CONTENT)
            l.contentFacePending = true;
    }
    // Runs after the faces are set so that the content fonts are brought in line from their final
    // values.
    l.SyncContentFonts();

    ReadBlankLines();
}

void CAppContext::ReadBlankLines()
{
    // The rows form a list ended by the first slot whose segment is -1. The enabled-row branch
    // below appends at that slot and moves the end marker on by one.
    BlankLine* rows = m_weekLayout.blankLines;
    for (int k = 0; k < kMaxBlankLines; ++k) {
        // The first key that is short or malformed ends the whole read, so later keys are ignored.
        const std::string value = GetConfig(kWeekTable, kBlankLineKey + std::to_string(k), "");
        // "%d|%d|%d|%d|%s": type, segment, section, after flag, each one digit, then the text.
        if (value.size() < 8)
            return;
        std::vector<std::string> parts;
        // Only the first eight characters are split. The text after them may contain "|" freely,
        // because it is taken whole with substr(8).
        SplitToArray(std::string_view(value).substr(0, 8), "|", parts, false);
        if (parts.size() <= 4 || !IsOneDigit(parts[0]) || !IsOneDigit(parts[1]) || !IsOneDigit(parts[2]) ||
            !IsOneDigit(parts[3]))
            return;
        // For example, "1|2|0|1|Lunch" gives type 1, segment 2, section 0, after 1 and the text
        // "Lunch".
        const int type = parts[0][0] - '0';
        const int segment = parts[1][0] - '0';
        const int section = parts[2][0] - '0';
        const int after = parts[3][0] - '0';
        if (segment >= zem::kSegmentCount)
            return;
        const std::string text = value.substr(8);
        // A nonzero type adds an enabled row at the end of the list, and the line is dropped when
        // every slot is in use. Type 0 only replaces the text of an existing disabled row with the
        // same segment, section and position, and never adds a row.
        if (type != 0) {
            for (int slot = 0; slot < kMaxBlankLines; ++slot) {
                if (rows[slot].segment != -1)
                    continue;
                rows[slot] = BlankLine{1, segment, section, after != 0 ? 1 : 0, text};
                if (slot + 1 < kMaxBlankLines)
                    rows[slot + 1].segment = -1;
                break;
            }
        } else {
            for (int slot = 0; slot < kMaxBlankLines && rows[slot].segment != -1; ++slot) {
                BlankLine& row = rows[slot];
                if (row.enabled == 0 && row.segment == segment && row.section == section &&
                    row.position == (after != 0 ? 1 : 0)) {
                    row.text = text;
                    break;
                }
            }
        }
    }
}

void CAppContext::ReadSchoolTableSettings()
{
    CTablePageLayout& l = m_schoolLayout;
    // Unlike the week table, Type, Style and both flags default to 0 or false rather than to their
    // current values. Only the cell layouts keep their current values.
    l.Type = GetConfigInt(kSchoolTable, kSchoolTypeKey, 0);
    l.Style = GetConfigInt(kSchoolTable, kSchoolStyleKey, 0);
    l.ShowFullName = GetBool(kSchoolTable, kSchoolFullNameKey, false);
    l.ShowSS = GetBool(kSchoolTable, kSchoolSelfStudyKey, false);
    for (int kind = 0; kind < 3; ++kind)
        l.CourseInfoFormat[kind] = zem::CellLayoutOf(
            GetIntWithOldKey(kSchoolTable, CourseInfoKey(kind), OldCourseInfoKey(kind), l.CourseInfoFormat[kind]));
}

void CAppContext::ReadTableFonts()
{
    // Three table fonts, each with a main and a second face. The keys of the second face end in
    // "2", so table 0 uses "0_Name" and "0_Name2".
    for (int i = 0; i < 3; ++i) {
        CTableFontPair& font = m_tableFonts[i];
        const std::string p = FontKeyPrefix(i);
        for (const bool second : {false, true}) {
            CFontSpec& style = second ? font.second : font.main;
            const std::string tag = second ? "2" : "";
            const std::string face = GetConfig(kTableFont, p + kFaceKey + tag, "");
            if (!face.empty())
                style.faceName = face;
            if (!second)
                font.facePending = face.empty();
            style.size = GetConfigInt(kTableFont, p + kSizeKey + tag, style.size);
            style.bold = GetBool(kTableFont, p + kBoldKey + tag, style.bold);
            style.italic = GetBool(kTableFont, p + kItalicKey + tag, style.italic);
        }
    }
}

void CAppContext::ResetTableFonts(int which)
{
    // which = 0 to 2 resets that one font and 3 resets all three; any other value changes nothing.
    // Sizes become 12/9 for table 0 and 10/8 for the others. Nothing is written, and facePending
    // is left as it was.
    const std::string kai = CGdiResources::GetInstance()->GetKaiFontName();
    for (int i = 0; i < 3; ++i) {
        if (which != 3 && which != i)
            continue;
        CTableFontPair& font = m_tableFonts[i];
        font.main = CFontSpec{kai, i == 0 ? 12 : 10, false, false};
        font.second = CFontSpec{kai, i == 0 ? 9 : 8, false, false};
    }
}

void CAppContext::SyncSchoolTableFont()
{
    // The school layout takes table font 2 as it is. Its other font is the same face in bold, with
    // the size held between 6 and 11, so 14 gives 11 and 4 gives 6.
    m_schoolLayout.tableFont = m_tableFonts[2];
    m_schoolLayout.otherFont =
        CFontSpec{m_tableFonts[2].main.faceName, std::clamp(m_tableFonts[2].main.size, 6, 11), true, false};
}

void CAppContext::ApplyScannedFonts()
{
    // Fills every face still marked pending with the Kai font name from CGdiResources, then clears
    // the mark so a face is filled only once.
    const std::string kai = CGdiResources::GetInstance()->GetKaiFontName();
    for (CTableFontPair& font : m_tableFonts) {
        if (!font.facePending)
            continue;
        font.main.faceName = kai;
        font.second.faceName = kai;
        font.facePending = false;
    }
    if (m_weekLayout.contentFacePending) {
        m_weekLayout.fonts[CPageLayout::FONT_CONTENT].faceName = kai;
        m_weekLayout.fonts[CPageLayout::FONT_CONTENT2].faceName = kai;
        m_weekLayout.SyncContentFonts();
        m_weekLayout.contentFacePending = false;
    }
    // Table font 2's face may just have changed, so the school layout is copied again.
    SyncSchoolTableFont();
}

int CAppContext::GetSpreadsheetDriver() const
{
    // Driver 0 with LUDriver 2 gives 2. In every other case Driver wins, so Driver 1 with LUDriver
    // 2 gives 1.
    return m_driver == 0 && m_luDriver == 2 ? 2 : m_driver;
}

std::string CAppContext::GetOpenFolder() const
{
    return m_lastOpenTaskFolder.empty() ? GetDefaultTaskFolder() : m_lastOpenTaskFolder;
}

// ---- Writing ----

bool CAppContext::WriteKeys(const std::vector<CSettingWrite>& writes, bool tellUser)
{
    std::string reason;
    // All writes go through a single WriteSettings call. On failure, the log names only the first
    // key, with the reason, and the message box appears only when tellUser is set.
    if (WriteSettings(GetConfigFile(), writes, &reason))
        return true;
    CLog::inst()->Log("settings", "zem.ini not written (%s): %s", writes.empty() ? "" : writes.front().key.c_str(),
                      reason.c_str());
    if (tellUser)
        zem::ShowMessage(zem::Format("无法写入设置文件 %s", GetConfigFile().c_str()), "提示", zem::MessageIcon::Error);
    return false;
}

bool CAppContext::WriteKey(const CSettingKey& key, const std::string& value, bool tellUser)
{
    return WriteKeys({{key.section, key.key, value}}, tellUser);
}

bool CAppContext::SetExportFolder(const std::string& folder)
{
    // Like the other setters, this one changes the member before writing. A failed write therefore
    // leaves the new value in use for this session but not in the file.
    m_exportFolder = WithSlash(folder);
    return WriteKey(kExportFolderKey, m_exportFolder);
}

bool CAppContext::SetExportRange(int range)
{
    m_exportRange = range;
    return WriteKey(kExportRangeKey, std::to_string(range));
}

bool CAppContext::SetDriver(int driver)
{
    // ReadSettings maps anything outside 0 to 2 back to 0 on the next start.
    m_driver = driver;
    return WriteKey(kDriverKey, std::to_string(driver));
}

bool CAppContext::SetLUDriver(int driver)
{
    m_luDriver = driver;
    return WriteKey(kLUDriverKey, std::to_string(driver));
}

bool CAppContext::SetImportFormat(int format)
{
    m_importFormat = format;
    return WriteKey(kImportFormatKey, std::to_string(format));
}

bool CAppContext::SetMergeContinuous(bool on)
{
    m_mergeContinuous = on;
    return WriteKey(kMergeContinuousKey, Bool(on));
}

bool CAppContext::SetAutoFillEmptyCell(bool on)
{
    m_autoFillEmptyCell = on;
    return WriteKey(kAutoFillEmptyCellKey, Bool(on));
}

bool CAppContext::SetColorTable(bool on)
{
    m_colorTable = on;
    return WriteKey(kColorTableKey, Bool(on));
}

bool CAppContext::SetBackground(int background)
{
    m_background = background;
    return WriteKey(kBackgroundKey, std::to_string(background));
}

bool CAppContext::SetAutoShowDistribution(bool on)
{
    m_autoShowDistribution = on;
    return WriteKey(kAutoShowDistributionKey, Bool(on));
}

bool CAppContext::SetPlaySoundInMoving(bool on)
{
    m_playSoundInMoving = on;
    return WriteKey(kPlaySoundInMovingKey, Bool(on));
}

bool CAppContext::SetShowTagLocked(bool on)
{
    m_showTagLocked = on;
    return WriteKey(kShowTagLockedKey, Bool(on));
}

bool CAppContext::SetShowTagLinked(bool on)
{
    m_showTagLinked = on;
    return WriteKey(kShowTagLinkedKey, Bool(on));
}

bool CAppContext::SetShowTagDisabled(bool on)
{
    m_showTagDisabled = on;
    return WriteKey(kShowTagDisabledKey, Bool(on));
}

bool CAppContext::SetShowRoomNumber(bool on)
{
    m_showRoomNumber = on;
    return WriteKey(kShowRoomNumberKey, Bool(on));
}

bool CAppContext::SetShowTeacherByGroup(bool on)
{
    m_showTeacherByGroup = on;
    return WriteKey(kShowTeacherByGroupKey, Bool(on));
}

bool CAppContext::SetLastTaskFolder(const std::string& folder)
{
    m_lastTaskFolder = WithSlash(folder);
    return WriteKey(kLastTaskFolderKey, m_lastTaskFolder);
}

bool CAppContext::SetLastOpenTaskFolder(const std::string& taskFile)
{
    // Two parts are cut from a task file path: "/d/Tasks/T1/t" becomes "/d/Tasks/T1", then
    // "/d/Tasks", and is stored as "/d/Tasks/".
    m_lastOpenTaskFolder = WithSlash(CutLastPart(CutLastPart(taskFile)));
    return WriteKey(kLastOpenTaskFolderKey, m_lastOpenTaskFolder);
}

bool CAppContext::SetLastPage(int page)
{
    // Only the file is written, with no member kept and no message on failure.
    return WriteKey(kLastPageKey, std::to_string(page), false);
}

bool CAppContext::SaveWeekTableSettings()
{
    const CWeekTablePageLayout& l = m_weekLayout;
    std::vector<CSettingWrite> w;
    // The keys go out through the same tables and in the same order as ReadWeekTableSettings reads
    // them. Cell layouts are written only under the CIF keys.
    for (const auto& [key, member] : kWeekNumbers)
        w.push_back({kWeekTable, key, std::to_string(l.*member)});
    for (const FontKeys& font : kWeekFonts)
        w.push_back({kWeekTable, font.sizeKey, std::to_string(l.fonts[font.font].size)});
    for (const auto& [key, member] : kWeekTitles)
        w.push_back({kWeekTable, key, EncodeTitle(l.*member)});
    for (int kind = 0; kind < 3; ++kind)
        w.push_back({kWeekTable, CourseInfoKey(kind), std::to_string(l.CourseInfoFormat[kind])});
    for (const auto& [key, member] : kWeekFlags)
        w.push_back({kWeekTable, key, Bool(l.*member)});
    for (const FontKeys& font : kWeekFonts)
        w.push_back({kWeekTable, font.faceKey, l.fonts[font.font].faceName});
    for (int k = 0; k < kMaxBlankLines; ++k) {
        const BlankLine& row = l.blankLines[k];
        const std::string key = kBlankLineKey + std::to_string(k);
        // At the end marker an empty value is written and the loop stops. An empty value is
        // shorter than eight characters, so the next read stops there and ignores older rows still
        // in the file.
        if (row.segment == -1) {
            w.push_back({kWeekTable, key, ""});
            break;
        }
        w.push_back({kWeekTable, key,
                     zem::Format("%d|%d|%d|%d|%s", row.enabled != 0 ? 1 : 0, row.segment, row.section,
                                 row.position != 0 ? 1 : 0, row.text.c_str())});
    }
    return WriteKeys(w, true);
}

bool CAppContext::SaveSchoolTableSettings()
{
    const CTablePageLayout& l = m_schoolLayout;
    std::vector<CSettingWrite> w = {{kSchoolTable, kSchoolTypeKey, std::to_string(l.Type)},
                                    {kSchoolTable, kSchoolStyleKey, std::to_string(l.Style)},
                                    {kSchoolTable, kSchoolFullNameKey, Bool(l.ShowFullName)},
                                    {kSchoolTable, kSchoolSelfStudyKey, Bool(l.ShowSS)}};
    for (int kind = 0; kind < 3; ++kind)
        w.push_back({kSchoolTable, CourseInfoKey(kind), std::to_string(l.CourseInfoFormat[kind])});
    return WriteKeys(w, true);
}

bool CAppContext::SaveTableFonts(int which)
{
    // Indices outside 0 to 2 write nothing and report success.
    if (which < 0 || which > 2)
        return true;
    const CTableFontPair& font = m_tableFonts[which];
    const std::string p = FontKeyPrefix(which);
    std::vector<CSettingWrite> w;
    // Writes eight keys, face, size, bold and italic for each of the two faces, using the same
    // names ReadTableFonts reads.
    for (const bool second : {false, true}) {
        const CFontSpec& style = second ? font.second : font.main;
        const std::string tag = second ? "2" : "";
        w.push_back({kTableFont, p + kFaceKey + tag, style.faceName});
        w.push_back({kTableFont, p + kSizeKey + tag, std::to_string(style.size)});
        w.push_back({kTableFont, p + kBoldKey + tag, Bool(style.bold)});
        w.push_back({kTableFont, p + kItalicKey + tag, Bool(style.italic)});
    }
    return WriteKeys(w, true);
}

bool CAppContext::StoreTableFontRecord(int which, const CTableFontPair& fonts) const
{
    if (which < 0 || which > 2)
        return true;
    // Self() is used to change the context from this const method. The school layout is synced
    // before saving so that it matches what is written.
    CTableFontPair& record = Self().m_tableFonts[which];
    record.main = fonts.main;
    record.second = fonts.second;
    record.facePending = false;  // a face the user chose is not replaced by the scanned one
    if (which == 2)
        Self().SyncSchoolTableFont();
    return Self().SaveTableFonts(which);
}

void CAppContext::ResetTableFontRecord(int which) const
{
    if (which < 0 || which > 2)
        return;
    // Only the in-memory fonts are reset. Nothing is written, and which = 3 is turned away here
    // even though ResetTableFonts accepts it.
    Self().ResetTableFonts(which);
    if (which == 2)
        Self().SyncSchoolTableFont();
}
