// The program's fixed vocabularies.
#include "app/shared/Vocabulary.h"
#include "base/SchoolStructure.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a name, a preset index and the expected next name. A name holding no character
// of the preset, or a preset index the table lacks, comes back unchanged.
TEST(Vocabulary, NextGradeName)
{
    struct Case {
        const char* name;
        int preset;
        const char* next;
    } cases[] = {
        {"初三(2)班", 5, "初一(2)班"},    // the last of "一二三" is followed by the first
        {"初三(2)班", 2, "初四(2)班"},    // "一二三四五六"
        {"一年级三班", 2, "二年级三班"},  // only the first grade character changes
        {"大班", 0, "托班"},
        {"高1班", 7, "高2班"},
        {"高中", 5, "高中"},             // no character of the preset
        {"初三", 11, "初三"},            // no such preset
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGradeNamePresets::NextGradeName(c.name, c.preset), c.next) << c.name << " " << c.preset;
    // Eleven presets exist, so preset 11 in the last case is one past the end and index 10 is the
    // last valid one.
    EXPECT_EQ(CGradeNamePresets::GetCount(), 11);
    EXPECT_EQ(CGradeNamePresets::GetAt(10), "789");
}

TEST(Vocabulary, GradeSortKeyOrdersGrades)
{
    // GradeSortKey rewrites each name in place. By the expected keys, a grade character becomes
    // its zero-based digit (一 gives 0, 三 gives 2), so plain string order of the keys follows grade
    // order: 初02班 < 初11班 < 初21班.
    std::vector<std::string> names = {"初三1班", "初一2班", "初二1班", "大班", "托班"};
    for (std::string& name : names)
        GradeSortKey(name);
    EXPECT_EQ(names, (std::vector<std::string>{"初21班", "初02班", "初11班", "3班", "0班"}));
    EXPECT_LT(names[1], names[2]);
    EXPECT_LT(names[2], names[0]);
}

TEST(Vocabulary, DaysSegmentsAndPeriods)
{
    // In the short form, index 7 gives 一 again, so indexes 7 to 13 name the weekdays a second
    // time; 14 lies past them and gives an empty string.
    EXPECT_EQ(GetWeekdayName(6, false), "星期日");
    EXPECT_EQ(GetWeekdayName(7, true), "一");
    EXPECT_EQ(GetWeekdayName(14, true), "");
    EXPECT_EQ(GetSectionKindNames(4), "晚自习");
    EXPECT_EQ(GetSectionKindNames(5), "");

    CSchoolStructure week;  // four forenoon and two afternoon periods
    for (int day = 0; day < 14; ++day)
        week.SetWeekDay(day, day < 5 || day == 7 || day == 13);
    std::vector<std::string> days;
    // Days 0 to 4, 7 and 13 are used, and their names come in index order with repeats kept, so
    // day 7 adds a second 一 and day 13 adds 日.
    CollectUsedDayNames(days, week, true);
    EXPECT_EQ(days, (std::vector<std::string>{"一", "二", "三", "四", "五", "一", "日"}));
    days.clear();
    CollectUsedDayNames(days, week, false);
    EXPECT_EQ(days.back(), "星期日");

    // One period in each of segments 3 and 4 turns the six names into eight, and the expected
    // order puts segment 3 first and segment 4 last.
    week.SetSectionNodeMaxCount(3, 1, true);
    week.SetSectionNodeMaxCount(4, 1, true);
    std::vector<std::string> periods;
    GetPeriodNames(periods, week);
    ASSERT_EQ(periods.size(), 8u);
    EXPECT_EQ(periods.front(), week.GetPeriodName(3, 0, false));
    EXPECT_EQ(periods[1], week.GetPeriodName(0, 0, false));
    EXPECT_EQ(periods.back(), week.GetPeriodName(4, 0, false));
}

TEST(Vocabulary, CourseKindsAndSegments)
{
    EXPECT_EQ(GetCourseKindName(2), "晚自习");
    EXPECT_EQ(GetCourseKindName(3), "Unknown Course Type");
    EXPECT_EQ(ParseCourseKind("早读"), 1);
    EXPECT_EQ(ParseCourseKind("晚自习"), 2);
    EXPECT_EQ(ParseCourseKind("常规"), 0);

    const std::tuple<int, int, bool> accepts[] = {{1, 0, true}, {3, 0, false}, {4, 2, true}, {3, 1, true},
                                                  {2, 2, false}, {5, 0, false}, {-1, 0, false}};
    for (const auto& [segment, kind, expected] : accepts)
        EXPECT_EQ(SegmentAcceptsCourseKind(segment, kind), expected) << segment << "," << kind;

    std::vector<int> segments = {9};
    // Kind 0 appends segments 0, 1 and 2 after the 9 already held, and the call returns 4, the
    // vector's size afterwards.
    EXPECT_EQ(AddSegmentsOfCourseKind(0, &segments), 4);
    EXPECT_EQ(segments, (std::vector<int>{9, 0, 1, 2}));
    EXPECT_EQ(AddSegmentsOfCourseKind(2, nullptr), 0);

    EXPECT_EQ(GetOddEvenName(2), "双周");
    EXPECT_EQ(GetOddEvenName(0), "");
    EXPECT_EQ(GetObjectKindName(1), "教师");
    EXPECT_EQ(GetObjectKindName(7), "班级");
    std::vector<std::string> activities;
    GetActivityKindNames(activities);
    ASSERT_EQ(activities.size(), 9u);
    EXPECT_EQ(activities.back(), "课后服务");
}

TEST(Vocabulary, Continuity)
{
    EXPECT_EQ(FormatContinuityCount(0), "不连");
    EXPECT_EQ(FormatContinuityCount(1), "不连");
    EXPECT_EQ(FormatContinuityCount(2), "2");
    EXPECT_EQ(FormatContinuity(0), "自动");
    EXPECT_EQ(FormatContinuity(3), "3");
    // Both words, the digit 0 and the unparsable x all give 1; only 3 keeps its value.
    const std::pair<const char*, int> counts[] = {{"不连", 1}, {"单排", 1}, {"0", 1}, {"3", 3}, {"x", 1}};
    for (const auto& [text, value] : counts)
        EXPECT_EQ(ParseContinuityCount(text), value) << text;
    EXPECT_EQ(ParseContinuity("自动"), 0);
    EXPECT_EQ(ParseContinuity("2"), 2);
}

TEST(Vocabulary, NormalizeName)
{
    // The spaces and the line break are removed, and the ASCII parentheses become full-width ones.
    std::string name = " 初一 (1)\n班 ";
    NormalizeName(name);
    EXPECT_EQ(name, "初一（1）班");
}

}  // namespace
