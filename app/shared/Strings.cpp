/*
 * Small text and value helpers shared across the program. They cover clamping, message boxes and
 * checks that text fits GBK and holds no hidden characters. They also handle case-insensitive
 * string lists, unique names, splitting, spreadsheet column letters and random ids. The rest are
 * time stamps and copies between UTF-8 and UTF-16 buffers. The functions are independent of one
 * another, and the only state kept is NewGuidString's per-thread generator.
 */
#include "app/shared/Strings.h"

#include "platform/Hooks.h"
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

#include <cstring>
#include <random>

std::string IntToString(int value)
{
    return std::to_string(value);
}

int ToBool(int value)
{
    return value != 0 ? 1 : 0;
}

// A value within low to high is kept. Otherwise the fallback is used if it lies in that range,
// else the bound on the value's side. For example, ClampRange(7, 1, 5, 3) is 3 and ClampRange(7,
// 1, 5, 9) is 5.
int ClampRange(int value, int low, int high, int fallback)
{
    if (value >= low && value <= high)
        return value;
    if (fallback >= low && fallback <= high)
        return fallback;
    return value < low ? low : high;
}

int ShowMessage(const std::string& text)
{
    return zem::ShowMessage(text, "提示", zem::MessageIcon::Information);
}

// True when every character can be written as GBK; otherwise message, if given, names the first
// one that cannot.
bool CheckGbkText(std::string_view text, std::string* message)
{
    const std::string bad = zem::FirstNonGbkChar(text);
    if (bad.empty())
        return true;
    if (message)
        *message = zem::Format("不能使用字符“%s”：它无法保存到排课文件中，请换用其他字符。", bad.c_str());
    return false;
}

// place names the field at the head of the message; it need not be null-terminated, hence the %.*s
// precision.
bool CheckHiddenText(std::string_view text, std::string_view place, std::string* message)
{
    const std::string hidden = zem::FirstHiddenChar(text);
    if (hidden.empty())
        return true;
    if (message)
        *message = zem::Format("%.*s含有看不见的字符（%s），请删去后再输入。", static_cast<int>(place.size()), place.data(),
                               hidden.c_str());
    return false;
}

bool StringArrayContainsNoCase(const std::vector<std::string>& array, std::string_view text)
{
    return std::any_of(array.begin(), array.end(), [&](const std::string& s) { return zem::EqualsNoCase(s, text); });
}

// Adds text unless some entry equals it without regard to case.
void StringArrayAddUnique(std::vector<std::string>& array, std::string_view text)
{
    if (!StringArrayContainsNoCase(array, text))
        array.emplace_back(text);
}

void StringArrayAddAllUnique(std::vector<std::string>& array, const std::vector<std::string>& more)
{
    for (const std::string& text : more)
        StringArrayAddUnique(array, text);
}

// Unlike the other list helpers, this removal compares exactly, case included.
void RemoveString(std::vector<std::string>& array, std::string_view text)
{
    std::erase_if(array, [&](const std::string& s) { return s == text; });
}

void RemoveStringsIn(std::vector<std::string>& array, const std::vector<std::string>& remove)
{
    std::erase_if(array, [&](const std::string& s) { return StringArrayContainsNoCase(remove, s); });
}

// Names are compared exactly here. It tries base(1), base(2) and so on up to base(99), stopping at
// the first free one and returning the last one tried.
std::string MakeUniqueName(const std::vector<std::string>& names, const std::string& baseName)
{
    auto taken = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (!taken(baseName))
        return baseName;
    std::string candidate;
    for (int i = 1; i <= 99; ++i) {
        candidate = baseName + "(" + std::to_string(i) + ")";
        if (!taken(candidate))
            break;
    }
    return candidate;
}

// Any single byte of separators ends a piece. It returns how many pieces were appended, not out's
// size. For example, "a,,b," with "," appends a, empty, b, empty (4 pieces), or a and b (2) with
// dropEmpty.
int SplitToArray(std::string_view text, std::string_view separators, std::vector<std::string>& out, bool dropEmpty)
{
    const std::size_t before = out.size();
    auto add = [&](std::string_view piece) {
        if (!piece.empty() || !dropEmpty)
            out.emplace_back(piece);
    };
    // Empty text still gives one empty piece unless dropEmpty is set.
    if (text.empty()) {
        add({});
        return static_cast<int>(out.size() - before);
    }
    std::string_view rest = text;
    for (;;) {
        const std::size_t at = rest.find_first_of(separators);
        if (at == std::string_view::npos) {
            add(rest);
            break;
        }
        add(rest.substr(0, at));
        rest.remove_prefix(at + 1);
        if (rest.empty()) {
            add({});
            break;
        }
    }
    return static_cast<int>(out.size() - before);
}

// An empty separators list is replaced in place by the default set, so the caller's vector holds
// that set afterwards. Returns out's whole size rather than the number appended, and -1 for a null
// out.
int SplitNameList(std::string_view text, std::vector<std::string>& separators, std::vector<std::string>* out,
                  bool dropEmpty)
{
    if (!out)
        return -1;
    if (separators.empty())
        separators = {",", "，", "、", "\r\n", "\n", ";", "；"};
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t best = std::string_view::npos;
        std::size_t bestLength = 0;
        for (const std::string& separator : separators) {
            if (separator.empty())
                continue;
            const std::size_t at = rest.find(separator);
            // The earliest match wins. On a tie, the separator listed first wins, so in the
            // defaults \r\n is taken whole rather than \n.
            if (at < best) {
                best = at;
                bestLength = separator.size();
            }
        }
        std::string_view piece = rest;
        if (best == std::string_view::npos) {
            rest = {};
        } else {
            piece = rest.substr(0, best);
            rest.remove_prefix(best + bestLength);
        }
        // Pieces are trimmed before the empty test, so a blank piece counts as empty. A trailing
        // separator adds no empty piece, unlike in SplitToArray.
        piece = zem::Trim(piece);
        if (!piece.empty() || !dropEmpty)
            out->emplace_back(piece);
    }
    return static_cast<int>(out->size());
}

// Turns a column number counted from 1 into spreadsheet letters. 28 gives r 2 (B), then n 1 gives
// A, so AB. 52 gives r 0, read as 26 (Z), and n 2 - 1 = 1, so AZ. Zero or less gives an empty
// string.
std::string ColumnLetters(int column)
{
    std::string letters;
    for (int n = column; n > 0;) {
        int r = n % 26;
        if (r == 0)
            r = 26;
        letters.insert(letters.begin(), static_cast<char>(64 + r));
        n = n / 26 - (r == 26 ? 1 : 0);
    }
    return letters;
}

std::string NewGuidString()
{
    // One generator per thread, seeded from the system's entropy: ids of objects made on any thread
    // never repeat.
    thread_local std::mt19937_64 generator([] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t value = generator();
        std::memcpy(bytes + i, &value, 8);
    }
    // Sets the version 4 and variant bits of a random UUID; the result is 32 lowercase hex digits
    // with no hyphens.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static const char kDigits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (int i = 0; i < 16; ++i) {
        id[2 * i] = kDigits[bytes[i] >> 4];
        id[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return id;
}

std::string GetNowString()
{
    const zem::LocalTime t = zem::Now();
    // Local time, each field zero-padded, giving a fixed 19 characters.
    return zem::Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string GetWindowsUserName()
{
    return zem::LoginName();
}

// Converts UTF-8 text to UTF-16 in the caller's buffer and returns the units written, not counting
// the terminator. It returns 0 and writes nothing when buffer is null or size cannot hold the text
// plus the terminator; empty text also returns 0.
int AnsiToWide(std::string_view text, char16_t* buffer, int size)
{
    const std::u16string wide = zem::Utf8ToUtf16(text);
    if (!buffer || size < static_cast<int>(wide.size()) + 1)
        return 0;
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<int>(wide.size());
}

// The same contract in the other direction, writing UTF-8 bytes from UTF-16 text.
int WideToAnsi(std::u16string_view text, char* buffer, int size)
{
    const std::string narrow = zem::Utf16ToUtf8(text);
    if (!buffer || size < static_cast<int>(narrow.size()) + 1)
        return 0;
    std::memcpy(buffer, narrow.data(), narrow.size());
    buffer[narrow.size()] = 0;
    return static_cast<int>(narrow.size());
}

std::string EncodeLineBreaks(const std::string& text, const std::string& token)
{
    // CRLF is replaced first, so it becomes one token rather than a stray \r followed by a token.
    return zem::ReplaceAll(zem::ReplaceAll(text, "\r\n", token), "\n", token);
}

std::string DecodeLineBreaks(const std::string& text, const std::string& token)
{
    // Every token comes back as \r\n, so a lone \n that was encoded returns as \r\n.
    return zem::ReplaceAll(text, token, "\r\n");
}
