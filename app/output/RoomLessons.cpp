/*
 * Rebuilds a shared room's cell text lesson by lesson. It asks the task for the same cell in two
 * other room layouts: one with a subject on the second line, one with a teacher on the first line.
 * It then zips their comma-joined lessons entry by entry with the shown record's classes. Any
 * mismatch in entries or lesson counts leaves that entry's text empty.
 */
#include "app/output/RoomLessons.h"

#include "base/CellLayouts.h"
#include "base/CellRecord.h"
#include "base/ScheduleTask.h"

namespace {

// The lessons of a shared room's slot stand on a line one after the other, between these.
constexpr std::string_view kLessonJoin = "，";

// Splits at each kLessonJoin. An empty line gives no lessons, and a trailing separator adds no
// empty piece. Two adjacent separators do give an empty one: "a，，b" gives "a", "", "b".
std::vector<std::string_view> LessonsOf(std::string_view line)
{
    std::vector<std::string_view> lessons;
    while (!line.empty()) {
        const std::size_t at = line.find(kLessonJoin);
        lessons.push_back(line.substr(0, at));
        line = at == std::string_view::npos ? std::string_view() : line.substr(at + kLessonJoin.size());
    }
    return lessons;
}

// The room layout whose lines show these pieces; -1 when none does.
int RoomLayoutShowing(zem::CellPiece line1, zem::CellPiece line2)
{
    // The first match wins, so the table's order decides between two layouts with the same lines.
    for (int i = 0; i < zem::kCellLayoutCount; ++i) {
        if (zem::kCellLayouts[TABLE_ROOM][i].line1 == line1 && zem::kCellLayouts[TABLE_ROOM][i].line2 == line2)
            return i;
    }
    return -1;
}

}  // namespace

std::vector<std::string> RoomCellByLesson(const CScheduleTask& task, const CCourseTableNode& cell,
                                          const CellInfoParam& shown, std::string_view record)
{
    const zem::CellFields fields = zem::ReadCellRecord(record);
    std::vector<std::string> out(fields.entries.size());
    const zem::CellLayout* layout = zem::FindCellLayout(TABLE_ROOM, shown.layout);
    const int subjects = RoomLayoutShowing(zem::CellPiece::Head, zem::CellPiece::Subject);
    const int teachers = RoomLayoutShowing(zem::CellPiece::Teacher, zem::CellPiece::None);
    // Only a layout with a combined piece puts teachers and subjects on one line. Any other
    // layout, or a missing helper layout, leaves every entry empty.
    if (!layout || (layout->line1 != zem::CellPiece::Combo && layout->line2 != zem::CellPiece::Combo) ||
        subjects < 0 || teachers < 0)
        return out;
    // Keeps the shown options so that the helper records split the cell the same way; only the
    // layout changes.
    CellInfoParam param = shown;
    param.layout = subjects;
    const std::string subjectRecord = task.GetCellInfo(cell, TABLE_ROOM, param);
    param.layout = teachers;
    const std::string teacherRecord = task.GetCellInfo(cell, TABLE_ROOM, param);
    const zem::CellFields bySubject = zem::ReadCellRecord(subjectRecord);
    const zem::CellFields byTeacher = zem::ReadCellRecord(teacherRecord);
    // The three records must hold the same number of entries, or their lessons cannot be paired.
    if (bySubject.entries.size() != out.size() || byTeacher.entries.size() != out.size())
        return out;
    for (std::size_t e = 0; e < out.size(); ++e) {
        // Classes lead each lesson only when the shown layout has them on its first line;
        // otherwise their list and its count are ignored.
        const bool withClass = layout->line1 == zem::CellPiece::Head;
        const std::vector<std::string_view> classes = LessonsOf(fields.entries[e].main);
        const std::vector<std::string_view> names = LessonsOf(bySubject.entries[e].secondary);
        const std::vector<std::string_view> people = LessonsOf(byTeacher.entries[e].main);
        // Classes "A，B", subjects "语文，数学" and teachers "张三，李四" give "A 语文 张三，B 数学 李四". A single
        // lesson or uneven lists leave the entry empty.
        if (names.size() < 2 || people.size() != names.size() || (withClass && classes.size() != names.size()))
            continue;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                out[e] += kLessonJoin;
            if (withClass)
                out[e].append(classes[i]).append(" ");
            out[e].append(names[i]).append(" ").append(people[i]);
        }
    }
    return out;
}
