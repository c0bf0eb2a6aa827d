/*
 * Small helpers shared across the program: case-insensitive XML child lookup and exact-name
 * attribute reads, a check that a path exists as the wanted kind, text splitting, cell-text
 * builders, display labels for activity types, days and slots, and a digit-string key for a slot
 * with its parser. The labels and the key both work on the day, segment and section of a slot and
 * return empty text for a slot outside the grid.
 */
#include "base/Utility.h"

#include "base/CellRecord.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>

pugi::xml_node FindChildNodeByName(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_node child = node.first_child(); child && child.type() == pugi::node_element;
         child = child.next_sibling()) {
        if (zem::EqualsNoCase(child.name(), name))
            return child;
    }
    return {};
}

std::string GetNodeAttribute(pugi::xml_node element, std::string_view name)
{
    // The name must match exactly, and a missing attribute reads as empty text, just like one with
    // an empty value.
    for (pugi::xml_attribute attribute : element.attributes()) {
        if (name == attribute.name())
            return attribute.value();
    }
    return {};
}

bool IsPathExist(const std::string& path, bool wantFolder)
{
    // A path counts only when it exists as the wanted kind, so a file asked for as a folder gives
    // false.
    if (zem::FolderExists(path))
        return wantFolder;
    if (zem::FileExists(path))
        return !wantFolder;
    return false;
}

// Returns how many pieces this call appended, not the array's size; the array is never cleared
// first.
int SplitTextToArray(std::string_view text, std::string_view separators, std::vector<std::string>& pieces,
                     bool skipEmpty)
{
    // Separators are ASCII and the text UTF-8, so a split never lands inside a character.
    int count = 0;
    auto append = [&](std::string_view piece) {
        if (!piece.empty() || !skipEmpty) {
            pieces.emplace_back(piece);
            ++count;
        }
    };
    // With separator ",", "a,,b" gives "a", "", "b" unless empty pieces are skipped; ",a" starts
    // with an empty piece, but "a," ends after "a", since no text is left for a trailing piece.
    while (!text.empty()) {
        const std::size_t at = text.find_first_of(separators);
        if (at == std::string_view::npos) {
            append(text);
            break;
        }
        append(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    return count;
}

bool IsAllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string MakeCellText(std::string_view line1, std::string_view line2)
{
    return zem::WriteWholeCell(line1, line2);
}

std::string MakeCellTextEx(std::string_view oddLine1, std::string_view oddLine2, std::string_view evenLine1,
                           std::string_view evenLine2)
{
    return zem::WriteOddEvenCell({oddLine1, oddLine2}, {evenLine1, evenLine2});
}

std::string IntToText(int value) { return std::to_string(value); }

std::string GetActivityTypeName(int courseType)
{
    // Every type other than 1 and 2 gets the teaching-plan label.
    switch (courseType) {
    case 1:
        return "早读";
    case 2:
        return "晚自习";
    default:
        return "教学计划";
    }
}

std::string GetTimeDayText(int day)
{
    static const char* const kDayNames[zem::kDayCount] = {
        "第1周周一", "第1周周二", "第1周周三", "第1周周四", "第1周周五", "第1周周六", "第1周周日",
        "第2周周一", "第2周周二", "第2周周三", "第2周周四", "第2周周五", "第2周周六", "第2周周日",
    };
    // Days 0-6 are the first week and 7-13 the second.
    return day >= 0 && day < zem::kDayCount ? kDayNames[day] : std::string();
}

std::string GetTimeNodeText(const tagTABLE_NODE* node)
{
    static const char* const kSegmentNames[zem::kSegmentCount] = {"上午", "下午", "晚上", "早读", "晚自习"};
    if (!node || !IsNodeInRange(*node))
        return {};
    // The section is shown counted from 1.
    return zem::Format("%s%s第%d节", GetTimeDayText(node->day).c_str(), kSegmentNames[node->segment],
                       node->section + 1);
}

bool IsStringInArray(const std::vector<std::string>& array, std::string_view text)
{
    return std::any_of(array.begin(), array.end(),
                       [text](const std::string& element) { return zem::EqualsNoCase(element, text); });
}

void AddUniqueString(std::vector<std::string>& array, std::string_view text)
{
    // Matching ignores case, so "A" is not added when "a" is already there.
    if (!IsStringInArray(array, text))
        array.emplace_back(text);
}

// The parts are simply written one after another, e.g. day 12, segment 3, section 4 gives "1234".
std::string MakeNodeKey(int day, int segment, int section) { return zem::Format("%d%d%d", day, segment, section); }

bool ParseNodeKey(std::string_view key, int& day, int& segment, int& section)
{
    const int n = zem::ParseIntPrefix(key);
    // Reading back "1234" gives 12, 3, 4; this only round-trips while the segment and section are
    // single digits. The outputs are set even when false is returned.
    day = n / 100;
    segment = n / 10 % 10;
    section = n % 10;
    return !key.empty() && IsAllDigits(key) && IsNodeInRange(day, segment, section);
}

int CopyFolderSilently(const std::string& sourceFolder, const std::string& targetFolder)
{
    return zem::CopyFolder(sourceFolder, targetFolder);
}
