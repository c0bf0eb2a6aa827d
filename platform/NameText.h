#pragma once
// How a name is read wherever it comes from (a sheet's cell, a page's field, a dialog): blanks of
// every width are trimmed at its ends and do not tell two names apart inside it; characters no one
// can see (zero width, direction marks) and control characters are refused where they are read. And
// the characters XML 1.0 forbids, which no file of the program ever holds, as text or reference.
#include <string>
#include <string_view>

namespace zem {

// A blank of any width: U+0020, tab, line feed, carriage return, U+00A0, U+1680, U+2000..U+200A,
// U+202F, U+205F, U+3000.
bool IsBlankChar(char32_t c);
// A character a name may not hold: zero width (U+200B..U+200D, U+2060, U+FEFF), direction
// (U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), or a C0 or C1 control that is no blank.
bool IsHiddenChar(char32_t c);
// A character XML 1.0 allows neither as text nor as a reference: a C0 control but tab, line feed
// and carriage return; U+FFFE, U+FFFF; a surrogate.
bool IsXmlForbiddenChar(char32_t c);

// The text without blanks of any width at its ends.
std::string TrimBlanks(std::string_view text);
// The text without any blank: names equal in this form are one name.
std::string RemoveBlanks(std::string_view text);

// The first hidden character of the text, described for a message ("零宽空格 U+200B"); empty when
// it holds none.
std::string FirstHiddenChar(std::string_view text);

// A name as it is read: trimmed, and the refusal of a hidden character in it.
struct NameReading {
    std::string name;
    // Empty when the name may be taken; else why not, without its place ("含有看不见的字符：零宽空格 U+200B").
    std::string fault;
    bool Ok() const { return fault.empty(); }
};
NameReading ReadName(std::string_view typed);

// Offset of the first character XML 1.0 forbids in UTF-8 text, or npos. Bytes that are not UTF-8
// are passed over: they are refused as such.
std::size_t FirstXmlForbidden(std::string_view utf8);

}  // namespace zem
