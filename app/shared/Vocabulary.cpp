/*
 * Holds the program's fixed word tables and the lookups between indexes and their text, where
 * out-of-range input gives empty text or a set fallback. Grade presets drive NextGradeName and
 * GradeSortKey, while weekday, segment and plan-kind names are looked up by index and parsed back
 * from text. Imported names are matched against object lists first exactly, then by
 * FindAllNamedAlike, and IdByImportedName builds on FindByImportedName. NumberKey reduces a typed
 * number to its shortest form. ReadNumberCell uses that form to find which of a kind's names a
 * spreadsheet number cell means, and its list overload orders the names before handing them to the
 * name overload.
 */
#include "app/shared/Vocabulary.h"

#include "base/SchoolStructure.h"
#include "base/ZemObject.h"
#include "base/Segment.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace {

// Each string lists grade characters in promotion order, so the order within a string is what
// NextGradeName steps through.
constexpr std::array<const char*, 11> kGradePresets = {
    "托小中大", "小中大", "一二三四五六", "一二三四五", "七八九", "一二三", "1234", "123", "123456", "12345", "789",
};

// The week is listed twice, so days 7..13 give the same names as days 0..6.
constexpr std::array<const char*, 14> kWeekdays = {
    "一", "二", "三", "四", "五", "六", "日", "一", "二", "三", "四", "五", "六", "日",
};

constexpr std::array<const char*, 5> kSegments = {"上午", "下午", "晚上", "早读", "晚自习"};
constexpr std::array<const char*, 3> kCourseKinds = {"常规", "早读", "晚自习"};

}  // namespace

int CGradeNamePresets::GetCount()
{
    return static_cast<int>(kGradePresets.size());
}

std::string CGradeNamePresets::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? kGradePresets[static_cast<std::size_t>(index)] : "";
}

std::string CGradeNamePresets::NextGradeName(const std::string& name, int presetIndex)
{
    // The work is done in UTF-16 so that each Chinese character is one unit to find and replace.
    const std::u16string preset = zem::Utf8ToUtf16(GetAt(presetIndex));
    if (preset.empty())
        return name;
    std::u16string text = zem::Utf8ToUtf16(name);
    // The first character of the name that the preset holds wins, wherever it stands. With preset
    // 2, "初一(1)班" becomes "初二(1)班", and "六" wraps to "一". With preset 6 ("1234"), "初一(1)班" becomes
    // "初一(2)班".
    for (char16_t& c : text) {
        const std::size_t at = preset.find(c);
        if (at == std::u16string::npos)
            continue;
        c = preset[(at + 1) % preset.size()];
        return zem::Utf16ToUtf8(text);
    }
    return name;
}

void GradeSortKey(std::string& name)
{
    static constexpr const char* kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static constexpr const char* kKindergarten[] = {"托", "小", "中", "大"};
    // Numerals are replaced before the kindergarten characters. "初三(2)班" gives "初2(2)班", and "一"
    // becomes "0".
    for (int i = 0; i < 9; ++i)
        name = zem::ReplaceAll(name, kNumerals[i], std::to_string(i));
    for (int i = 0; i < 4; ++i)
        name = zem::ReplaceAll(name, kKindergarten[i], std::to_string(i));
}

std::string GetWeekdayName(int day, bool shortName)
{
    if (day < 0 || day >= static_cast<int>(kWeekdays.size()))
        return {};
    const std::string character = kWeekdays[static_cast<std::size_t>(day)];
    return shortName ? character : "星期" + character;
}

void CollectUsedDayNames(std::vector<std::string>& out, const CSchoolStructure& structure, bool shortName)
{
    // Unused days are skipped, so an entry's position in the output need not equal its day number.
    for (int day = 0; day < zem::kDayCount; ++day)
        if (structure.IsDayInUse(day))
            out.push_back(GetWeekdayName(day, shortName));
}

std::string GetSectionKindNames(int segment)
{
    return segment >= 0 && segment < static_cast<int>(kSegments.size()) ? kSegments[static_cast<std::size_t>(segment)]
                                                                         : "";
}

void GetPeriodNames(std::vector<std::string>& out, const CSchoolStructure& structure)
{
    // The order comes from kSegmentsInDayOrder, not from the segment numbers. Each segment adds
    // GetSectionNodeMaxCount names.
    for (const int segment : zem::kSegmentsInDayOrder)
        for (int section = 0; section < structure.GetSectionNodeMaxCount(segment); ++section)
            out.push_back(structure.GetPeriodName(segment, section, false));
}

std::string GetCourseKindName(int kind)
{
    return kind >= 0 && kind < static_cast<int>(kCourseKinds.size()) ? kCourseKinds[static_cast<std::size_t>(kind)]
                                                                      : "Unknown Course Type";
}

int ParseCourseKind(const std::string& text)
{
    // Any other text, including "常规" and empty text, reads as kind 0.
    if (zem::EqualsNoCase(text, "早读"))
        return 1;
    if (zem::EqualsNoCase(text, "晚自习"))
        return 2;
    return 0;
}

bool SegmentAcceptsCourseKind(int segment, int kind)
{
    switch (segment) {
    case zem::kForenoon:
    case zem::kAfternoon:
    case zem::kNight:
        return kind == 0;
    case zem::kMorningReading:
        return kind == 1;
    case zem::kEveningStudy:
        return kind == 2;
    default:
        return false;
    }
}

// A null vector is left alone and gives 0. The return value is the vector's whole new size, so a
// vector already holding two entries gives 5 after kind 0 appends three.
int AddSegmentsOfCourseKind(int kind, std::vector<int>* segments)
{
    if (!segments)
        return 0;
    if (kind == 1)
        segments->push_back(zem::kMorningReading);
    else if (kind == 2)
        segments->push_back(zem::kEveningStudy);
    else
        segments->insert(segments->end(), {zem::kForenoon, zem::kAfternoon, zem::kNight});
    return static_cast<int>(segments->size());
}

std::string GetOddEvenName(int weekKind)
{
    return weekKind == 1 ? "单周" : weekKind == 2 ? "双周" : "";
}

std::string GetObjectKindName(int kind)
{
    return kind == 2 ? "教室" : kind == 1 ? "教师" : "班级";
}

void GetActivityKindNames(std::vector<std::string>& out)
{
    out.insert(out.end(), {"劳动", "自习", "级会", "班会", "党团活动", "教研活动", "教科研组活动", "基础托管", "课后服务"});
}

std::string FormatContinuityCount(int count)
{
    // FormatContinuityCount(1) gives "不连", which ParseContinuityCount reads back as 1.
    return count == 0 || count == 1 ? "不连" : std::to_string(count);
}

std::string FormatContinuity(int setting)
{
    return setting == 0 ? "自动" : std::to_string(setting);
}

int ParseContinuityCount(const std::string& text)
{
    if (text == "不连" || text == "单排")
        return 1;
    const int value = zem::ParseIntPrefix(text);
    // A text whose number reads as 0 becomes 1, so a count parsed here is never 0.
    return value == 0 ? 1 : value;
}

int ParseContinuity(const std::string& text)
{
    // No floor is applied here, so a text reading as 0 means the same as "自动".
    return text == "自动" ? 0 : zem::ParseIntPrefix(text);
}

void NormalizeName(std::string& name)
{
    // Blanks go first, then the half-width parentheses become full-width.
    name = zem::RemoveBlanks(name);
    name = zem::ReplaceAll(name, "(", "（");
    name = zem::ReplaceAll(name, ")", "）");
}

CZemObject* FindByImportedName(const CZemObjectList& list, const std::string& name)
{
    if (name.empty())
        return nullptr;
    // An exact name match wins over alike ones. Among alike names, the first FindAllNamedAlike
    // gives is taken.
    if (CZemObject* found = list.FindByName(name))
        return found;
    const std::vector<CZemObject*> alike = list.FindAllNamedAlike(name);
    return alike.empty() ? nullptr : alike.front();
}

std::string TwinNamesText(const std::string& kind, const std::string& a, const std::string& b)
{
    return zem::Format("%s“%s”和“%s”的名称只差空格、换行、全角半角或大小写，分不出是哪一个，请先修改其中一个的名称",
                       kind.c_str(), a.c_str(), b.c_str());
}

std::string TwinNamesRefusal(const CZemObjectList& list, const std::string& name, const std::string& kind)
{
    const std::vector<CZemObject*> alike = list.FindAllNamedAlike(name);
    // Only the first two alike names are quoted. With fewer than two, the text is empty.
    return alike.size() < 2 ? std::string() : TwinNamesText(kind, alike[0]->GetName(), alike[1]->GetName());
}

std::string IdByImportedName(const CZemObjectList& list, const std::string& name)
{
    const CZemObject* found = FindByImportedName(list, name);
    return found ? found->GetId() : std::string();
}

std::string NumberKey(std::string_view text)
{
    const std::string key = zem::NameKey(text);
    const std::size_t point = key.find('.');
    std::string whole = key.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : key.substr(point + 1);
    auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || (point != std::string::npos && fraction.empty()))
        return {};
    // Leading zeros are cut but one digit is always kept: "007" gives "7", and "000" gives "0".
    // Trailing zeros of the fraction are cut completely, so "50" gives "5" and "00" gives "".
    // "007.50" therefore gives "7.5". "1.", ".5" and "1.2.3" are all refused by the check above.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? whole : whole + "." + fraction;
}

NumberCellName ReadNumberCell(const std::string& number, const std::vector<std::string>& names)
{
    // The name starts as the cell's own text, which stays when no name reads as the number or when
    // several do.
    NumberCellName read{number, {}};
    const std::string key = NumberKey(number);
    if (key.empty())
        return read;
    std::vector<std::string> found;
    // Names are compared by NumberKey, and repeated names are counted once. With number "1" and
    // names "01" and "001", both land in several and the name stays "1".
    for (const std::string& name : names)
        if (NumberKey(name) == key && std::find(found.begin(), found.end(), name) == found.end())
            found.push_back(name);
    // The number typed as it stands ("1" for 1) is the object of that name, whatever others read so.
    if (found.size() == 1 || std::find(found.begin(), found.end(), number) != found.end())
        read.name = found.size() == 1 ? found.front() : number;
    else if (found.size() > 1)
        read.several = std::move(found);
    return read;
}

NumberCellName ReadNumberCell(const std::string& number, const CZemObjectList& list)
{
    std::vector<CZemObject*> objects;
    // Names are collected only when the cell is a plain number; otherwise the name overload
    // returns the text at once anyway.
    if (!NumberKey(number).empty())
        for (const auto& [id, object] : list)
            objects.push_back(object);
    // Sorting by index, then id, puts the names, and so the order of several, in the list's order,
    // whatever order iteration gives.
    std::sort(objects.begin(), objects.end(), [](const CZemObject* a, const CZemObject* b) {
        return a->GetIndex() != b->GetIndex() ? a->GetIndex() < b->GetIndex() : a->GetId() < b->GetId();
    });
    std::vector<std::string> names;
    for (const CZemObject* object : objects)
        names.push_back(object->GetName());
    return ReadNumberCell(number, names);
}

std::string SeveralNamesOfNumberText(const std::string& kind, const std::string& number,
                                     const std::vector<std::string>& several)
{
    // Several must hold at least one name, since front() is read. ReadNumberCell only fills it
    // with two or more.
    std::string text = zem::Format("数字 %s 可以是%s“%s”", number.c_str(), kind.c_str(), several.front().c_str());
    for (std::size_t i = 1; i < several.size(); ++i)
        text += "，也可以是“" + several[i] + "”";
    return text + "，分不清是哪一个";
}
