#include "platform/NameText.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

using namespace zem;

namespace {

// Every blank of the rule, at the ends and inside; every hidden character refused, by its name.
TEST(NameText, ANameIsReadTheSameWhateverItsBlanks)
{
    struct Case {
        const char* typed;
        const char* name;  // trimmed
        const char* key;   // without blanks
    };
    const Case cases[] = {
        {"初一(1)班　", "初一(1)班", "初一(1)班"},
        {"\u00a0科学\u00a0", "科学", "科学"},
        {"李　堃", "李　堃", "李堃"},
        {" \t李 堃\r\n", "李 堃", "李堃"},
        {"\u2000\u2005\u200a周敏\u202f\u205f\u1680", "周敏", "周敏"},
        {"　", "", ""},
        {"", "", ""},
        {"王\u3000玥\u3000", "王\u3000玥", "王玥"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const NameReading reading = ReadName(c.typed);
        EXPECT_TRUE(reading.Ok()) << reading.fault;
        EXPECT_EQ(reading.name, c.name);
        EXPECT_EQ(RemoveBlanks(c.typed), c.key);
    }
}

TEST(NameText, HiddenCharactersAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"高一(1)\u200b班", "零宽空格 U+200B"},
        {"高一(1)班\u202e", "文字方向控制符 U+202E"},
        {"\u200e张三", "文字方向标记 U+200E"},
        {"张\u200d三", "零宽连接符 U+200D"},
        {"张\u2060三", "零宽连接符 U+2060"},
        {"\ufeff张三", "零宽空格 U+FEFF"},
        {"张\u2067三", "文字方向控制符 U+2067"},
        {"张\x01三", "控制字符 U+0001"},
        {"张\x1b三", "控制字符 U+001B"},
        {"张\x7f三", "控制字符 U+007F"},
        {"张\u0085三", "控制字符 U+0085"},
        {"初一(1)班\u2028", "行分隔符 U+2028"},
        {"初一\u2029(1)班", "段分隔符 U+2029"},
        {"初一(1)\u061c班", "文字方向标记 U+061C"},
        {"\u00ad初一(1)班", "软连字符 U+00AD"},
        {"初一(1)班\U000E0001", "标签字符 U+E0001"},
        {"初一(1)班\U000E007F", "标签字符 U+E007F"},
        {"初一(1)班\uFE0F", "异体字选择符 U+FE0F"},
        {"初一(1)班\u3164", "填充符 U+3164"},
        // Not even characters: the task's files could not hold them.
        {"初一(1)班\uFFFE", "非字符 U+FFFE"},
        {"初一(1)班\uFFFF", "非字符 U+FFFF"},
        {"初一(1)班\uFDD0", "非字符 U+FDD0"},
        {"初一(1)班\U0010FFFF", "非字符 U+10FFFF"},
    };
    for (const auto& [typed, named] : cases) {
        SCOPED_TRACE(typed);
        const NameReading reading = ReadName(typed);
        EXPECT_FALSE(reading.Ok());
        EXPECT_NE(reading.fault.find(named), std::string::npos) << reading.fault;
        EXPECT_EQ(FirstHiddenChar(typed), named);
    }
    // Blanks are no hidden characters, nor are the characters of names.
    EXPECT_EQ(FirstHiddenChar("张\t三\n李\r堃 喆　玥\u00a0瑋（１）\uE000\uFFFD"), "");
}

// Two names are one when they differ only by blanks and line breaks, by the full-width form of an
// ASCII character or by ASCII case; any other difference keeps them apart.
TEST(NameText, NamesThatDifferOnlyInHowTheyWereTypedAreOne)
{
    const char* const same[] = {"初一(1)班", "初一（1）班", "初一\n(1)班", "初一(１)班", " 初一 （１） 班\r\n",
                                "初一\u3000(1)\u00a0班", "初一（１）班"};
    for (const char* name : same) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NameKey(name), "初一(1)班");
        EXPECT_TRUE(SameName(name, "初一(1)班"));
    }
    EXPECT_TRUE(SameName("ＰＥ－Ａ", "pe-a"));
    EXPECT_TRUE(SameName("Class１", "CLASS 1"));
    const std::pair<const char*, const char*> apart[] = {
        {"初一(1)班", "初一(2)班"}, {"初一(1)班", "初二(1)班"}, {"初一(1)班", "初一〔1〕班"},
        {"初一(1)班", "初一(1)班级"}, {"刘强", "刘 强 强"}, {"李堃", "李坤"}};
    for (const auto& [a, b] : apart)
        EXPECT_FALSE(SameName(a, b)) << a << " / " << b;
    EXPECT_EQ(NameKey("　\n"), "");
}

// Long texts are passed a word at a time: the answer is still the first character, decoded one
// by one, that XML forbids, wherever it lies in a word or across two.
TEST(NameText, XmlForbiddenCharacterFoundAnywhereInALongText)
{
    const std::string pieces[] = {"abcdefg", "\t\r\n", "\x01", "\x1f", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xBF\xBD",
                                  "王", "\xE4", "\xBF", " ", "\x7f", "\xEF"};
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = 0, n = static_cast<int>(random() % 24); i < n; ++i)
            text += pieces[random() % 2 == 0 ? 0 : random() % std::size(pieces)];
        std::size_t expected = std::string::npos;
        for (std::size_t pos = 0, length = 0; pos < text.size() && expected == std::string::npos; pos += length) {
            const long c = Utf8CodePoint(text, pos, length);
            if (c >= 0 && IsXmlForbiddenChar(static_cast<char32_t>(c)))
                expected = pos;
        }
        EXPECT_EQ(FirstXmlForbidden(text), expected) << testing::PrintToString(text);
    }
}

TEST(NameText, XmlForbidsControlsButTabAndLineBreaks)
{
    EXPECT_EQ(FirstXmlForbidden("a\tb\nc\rd"), std::string::npos);
    EXPECT_EQ(FirstXmlForbidden("王\x01"), 3u);
    EXPECT_EQ(FirstXmlForbidden("\x1b"), 0u);
    EXPECT_EQ(FirstXmlForbidden("a\uffff"), 1u);
    // C1 controls are allowed by XML 1.0 (names refuse them on their own).
    EXPECT_EQ(FirstXmlForbidden("\u0085"), std::string::npos);
    // Bytes that are no UTF-8 are passed over, and a control byte after a cut sequence is still found.
    EXPECT_EQ(FirstXmlForbidden("\xE4\x01"), 1u);
    EXPECT_EQ(FirstXmlForbidden("a\xEF\xBF"), std::string::npos);
    EXPECT_EQ(FirstXmlForbidden("\xEF\xBF\xBE"), 0u);
    EXPECT_EQ(FirstXmlForbidden("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(FirstXmlForbidden("\xED\xA0\x80\xF4\x90\x80\x80\xC0\x81"), std::string::npos);
}

}  // namespace
