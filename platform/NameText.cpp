#include "platform/NameText.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zem {

namespace {

struct Named {
    char32_t first;
    char32_t last;
    const char* name;
};

// The characters a name may not hold, by their names, for a message the user can act on: each is
// unseen on the screen (or no character at all), so two names that differ by one look alike, and
// the task's files could not keep some of them (GBK has none; XML forbids U+FFFE and U+FFFF; the
// converter would drop a tag character unsaid).
constexpr std::array<Named, 29> kHidden = {{
    {0x200B, 0x200B, "零宽空格"},
    {0x200C, 0x200D, "零宽连接符"},
    {0x2060, 0x2060, "零宽连接符"},
    {0xFEFF, 0xFEFF, "零宽空格"},
    {0x200E, 0x200F, "文字方向标记"},
    {0x061C, 0x061C, "文字方向标记"},
    {0x202A, 0x202E, "文字方向控制符"},
    {0x2066, 0x2069, "文字方向控制符"},
    {0x00, 0x1F, "控制字符"},
    {0x7F, 0x9F, "控制字符"},
    {0x00AD, 0x00AD, "软连字符"},
    {0x034F, 0x034F, "组合连接符"},
    {0x115F, 0x1160, "填充符"},
    {0x3164, 0x3164, "填充符"},
    {0xFFA0, 0xFFA0, "填充符"},
    {0x17B4, 0x17B5, "不显示的元音符"},
    {0x180B, 0x180F, "蒙古文格式控制符"},
    {0x2028, 0x2028, "行分隔符"},
    {0x2029, 0x2029, "段分隔符"},
    {0x2061, 0x2064, "不可见运算符"},
    {0x206A, 0x206F, "格式控制符"},
    {0xFE00, 0xFE0F, "异体字选择符"},
    {0xE0100, 0xE01EF, "异体字选择符"},
    {0xFFF9, 0xFFFB, "注音控制符"},
    {0x1BCA0, 0x1BCA3, "格式控制符"},
    {0x1D173, 0x1D17A, "格式控制符"},
    {0xE0000, 0xE007F, "标签字符"},
    {0xFDD0, 0xFDEF, "非字符"},
    {0xD800, 0xDFFF, "代理码位"},
}};

// U+FFFE and U+FFFF of every plane are no characters either.
constexpr Named kPlaneEnd{0xFFFE, 0x10FFFF, "非字符"};

const Named* HiddenEntry(char32_t c)
{
    // Most characters of a name are printable ASCII or CJK ideographs, which the list never holds:
    // every cell of a sheet is read through here.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0x3400 && c < 0xD800))
        return nullptr;
    if (IsBlankChar(c))
        return nullptr;
    for (const Named& entry : kHidden)
        if (c >= entry.first && c <= entry.last)
            return &entry;
    return (c & 0xFFFE) == 0xFFFE ? &kPlaneEnd : nullptr;
}

// Length of a well-formed character of U+4000..U+9FFF at pos, else 0. These are the ideographs
// most names are written in, and none of them is a blank, a full-width form or hidden: every cell
// of a sheet passes here, so they are taken without decoding.
std::size_t IdeographAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0xE4 || lead > 0xE9 || pos + 2 >= text.size())
        return 0;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    const auto third = static_cast<unsigned char>(text[pos + 2]);
    return (second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 ? 3 : 0;
}

// Offset of the first hidden character of the text, or npos; bytes that are no UTF-8 are passed
// over.
std::size_t FirstHiddenAt(std::string_view text)
{
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        // Printable ASCII is never hidden and needs no decoding.
        if (const auto byte = static_cast<unsigned char>(text[pos]); byte >= 0x20 && byte < 0x7F) {
            length = 1;
            continue;
        }
        if ((length = IdeographAt(text, pos)) > 0)
            continue;
        const long c = Utf8CodePoint(text, pos, length);
        if (c >= 0 && HiddenEntry(static_cast<char32_t>(c)))
            return pos;
    }
    return std::string_view::npos;
}

// Length of the blank at pos, 0 when none is there.
std::size_t BlankAt(std::string_view text, std::size_t pos)
{
    std::size_t length = 0;
    const long c = Utf8CodePoint(text, pos, length);
    return c >= 0 && IsBlankChar(static_cast<char32_t>(c)) ? length : 0;
}

}  // namespace

bool IsBlankChar(char32_t c)
{
    switch (c) {
    case U' ': case U'\t': case U'\n': case U'\r':
    case 0x00A0: case 0x1680: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsHiddenChar(char32_t c)
{
    return HiddenEntry(c) != nullptr;
}

bool IsXmlForbiddenChar(char32_t c)
{
    return (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || c == 0xFFFE || c == 0xFFFF ||
           (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = BlankAt(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    // The last character that is no blank ends the name.
    std::size_t end = begin;
    for (std::size_t pos = begin, length = 0; pos < text.size(); pos += length) {
        length = BlankAt(text, pos);
        if (length == 0) {
            length = Utf8CharLength(text, pos);
            end = pos + length;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

std::string RemoveBlanks(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        length = BlankAt(text, pos);
        if (length == 0) {
            length = Utf8CharLength(text, pos);
            kept.append(text.substr(pos, length));
        }
    }
    return kept;
}

std::string NameKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t pos = 0, length = 0; pos < name.size(); pos += length) {
        // ASCII needs no decoding: names are keyed millions of times in an import.
        if (const auto byte = static_cast<unsigned char>(name[pos]); byte < 0x80) {
            length = 1;
            if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r')
                key += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
            continue;
        }
        if ((length = IdeographAt(name, pos)) > 0) {
            key.append(name.substr(pos, length));
            continue;
        }
        const long c = Utf8CodePoint(name, pos, length);
        if (c < 0) {
            key.append(name.substr(pos, length));
            continue;
        }
        auto ascii = static_cast<char32_t>(c);
        // What an input method types in its full-width mode ("（１）") is the ASCII character.
        if (ascii >= 0xFF01 && ascii <= 0xFF5E)
            ascii -= 0xFEE0;
        if (IsBlankChar(ascii))
            continue;
        if (ascii >= 0x80) {
            key.append(name.substr(pos, length));
            continue;
        }
        key += static_cast<char>(ascii >= 'A' && ascii <= 'Z' ? ascii - 'A' + 'a' : ascii);
    }
    return key;
}

bool SameName(std::string_view a, std::string_view b)
{
    return NameKey(a) == NameKey(b);
}

bool KeyHolds(std::string_view nameKey, std::string_view typedKey)
{
    return nameKey.find(typedKey) != std::string_view::npos;
}

std::string FirstHiddenChar(std::string_view text)
{
    const std::size_t at = FirstHiddenAt(text);
    if (at == std::string_view::npos)
        return {};
    std::size_t length = 0;
    const auto c = static_cast<char32_t>(Utf8CodePoint(text, at, length));
    return Format("%s U+%04X", HiddenEntry(c)->name, static_cast<unsigned>(c));
}

NameReading ReadName(std::string_view typed)
{
    NameReading reading;
    reading.name = TrimBlanks(typed);
    if (const std::string hidden = FirstHiddenChar(reading.name); !hidden.empty())
        reading.fault = "含有看不见的字符：" + hidden + "，请删去后再输入";
    return reading;
}

std::size_t FirstXmlForbidden(std::string_view utf8)
{
    // Whole files pass through here, so this looks at bytes rather than decoding. Valid UTF-8
    // writes a surrogate or a value past U+10FFFF in no form, and every byte below 0x20 or equal
    // to EF starts a character of its own: the forbidden ones are those control bytes and the
    // three bytes of U+FFFE and U+FFFF. Eight bytes are passed at a time while none of them is
    // such a byte: the lowest byte below n (n at most 0x80) sets its high bit in word - n * ones
    // and in ~word, and the lowest zero byte likewise with n = 1.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    auto mayStartOne = [&](std::uint64_t word) {
        const std::uint64_t ef = word ^ (kOnes * 0xEF);
        return (((word - kOnes * 0x20) & ~word) | ((ef - kOnes) & ~ef)) & kHighBits;
    };
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (pos + 8 <= utf8.size()) {
            std::uint64_t word;
            std::memcpy(&word, utf8.data() + pos, 8);
            if (!mayStartOne(word)) {
                pos += 8;
                continue;
            }
        }
        for (const std::size_t end = std::min(pos + 8, utf8.size()); pos < end; ++pos) {
            const auto c = static_cast<unsigned char>(utf8[pos]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return pos;
            if (c == 0xEF && (utf8.substr(pos + 1, 2) == "\xBF\xBE" || utf8.substr(pos + 1, 2) == "\xBF\xBF"))
                return pos;
        }
    }
    return std::string_view::npos;
}

}  // namespace zem
