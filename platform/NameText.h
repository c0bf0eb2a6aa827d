#pragma once
// How a name is read wherever it comes from (a sheet's cell, a page's field, a dialog): blanks of
// every width are trimmed at its ends; two names are one when they differ only by blanks and line
// breaks, by the full-width form of an ASCII character or by ASCII case (NameKey); characters no
// one can see (zero width, direction marks, non-characters) and control characters are refused
// where they are read, by one list. And the characters XML 1.0 forbids, which no file of the
// program ever holds, as text or reference.
#include <string>
#include <string_view>

namespace zem {

// A blank of any width: U+0020, tab, line feed, carriage return, U+00A0, U+1680, U+2000..U+200A,
// U+202F, U+205F, U+3000.
bool IsBlankChar(char32_t c);
// A character a name may not hold: zero width (U+200B..U+200D, U+2060, U+FEFF), direction
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), a C0 or C1 control that is no blank,
// the line and paragraph separators, the soft hyphen, fillers, variation selectors, other format
// characters no one sees, tag characters (U+E0000..U+E007F) and non-characters (U+FDD0..U+FDEF,
// U+FFFE and U+FFFF of every plane).
bool IsHiddenChar(char32_t c);
// A character XML 1.0 allows neither as text nor as a reference: a C0 control but tab, line feed
// and carriage return; U+FFFE, U+FFFF; a surrogate.
bool IsXmlForbiddenChar(char32_t c);

// The text without blanks of any width at its ends.
std::string TrimBlanks(std::string_view text);
// The text without any blank: names equal in this form are one name.
std::string RemoveBlanks(std::string_view text);

// The key two names are compared by: without blanks and line breaks, U+FF01..U+FF5E read as the
// ASCII character they are the full-width form of, ASCII letters in lower case. Equal keys are one
// name; what is stored keeps the form it was typed in.
std::string NameKey(std::string_view name);
bool SameName(std::string_view a, std::string_view b);
// What a search box finds: a name whose key holds the key of the typed text ("初一(1" finds
// "初一（1）班"). A text of blanks alone has an empty key and finds every name.
bool KeyHolds(std::string_view nameKey, std::string_view typedKey);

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
