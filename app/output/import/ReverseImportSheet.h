#pragma once
// What the reverse import's files read alike from a cell of the sheet: its lesson's subject, teachers
// and room, and the periods of the week a class row's cells stand for.
#include "app/output/import/ReverseImport.h"
#include "base/BasicData.h"
#include "base/SchoolStructure.h"
#include "base/Segment.h"
#include "base/TableNode.h"

#include <string>
#include <vector>

namespace zem::import {

// The cells of a lesson text: subject, then teachers and room.
struct Lesson {
    std::string subject;
    std::vector<std::string> teachers;  // as the cell writes them, blanks between
    std::string room;
};

std::string WithoutBlanks(std::string text);
// A shared room's seat, as timetables show it ("实验室:2"), names no room of its own.
std::string WithoutSeat(std::string room);
Lesson SplitLesson(const std::string& text);
bool HasText(const CMasterSheet& sheet, int row, int column);
_CourseType KindOfSegment(int segment);

// Joins a class's odd-week row and its even-week row in one cell of its class row: the sheet's own
// join, which no text of a cell holds (MasterCellText takes control characters out).
inline constexpr char kRowJoin = '\x1f';

// A cell as the log names it: its lines on one, its two rows as "odd|even".
std::string CellShown(const std::string& cell);

// One week part of a cell: half 0 every week, 1 odd, 2 even weeks.
struct CellPart {
    int half;
    std::string text;
};
// A cell's week parts: the sheet's odd and even rows, else "odd|even" parted at its first bar; a
// side may be empty, so "|数学" is a lesson of the even weeks alone. Halves that hold the same
// lesson are one lesson of every week (a cell unmerged and filled down).
std::vector<CellPart> CellParts(const std::string& cell);

// Visits the cells of a class row with their periods, in day order and, within a day, morning
// reading, forenoon, afternoon, night and evening self-study.
template <class Visit>
void ForEachCell(const CSchoolStructure& week, bool selfStudyShown, const std::vector<std::string>& cells, Visit visit)
{
    std::size_t next = 0;
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (!week.IsDayInUse(day))
            continue;
        for (const int segment : zem::kSegmentsInDayOrder) {
            // A sheet without the morning reading and the self-study has no column of theirs.
            const int sections = selfStudyShown || !zem::IsSelfStudySegment(segment) ? week.GetSectionNodeMaxCount(segment) : 0;
            for (int section = 0; section < sections; ++section) {
                // A short row (only ever a damaged sheet) leaves the rest of the week empty.
                if (next >= cells.size())
                    return;
                visit(tagTABLE_NODE{day, segment, section}, cells[next++]);
            }
        }
    }
}

// The same, each week part of a cell once.
template <class Visit>
void ForEachPeriod(const CSchoolStructure& week, bool selfStudyShown, const std::vector<std::string>& cells, Visit visit)
{
    ForEachCell(week, selfStudyShown, cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
        for (const CellPart& part : CellParts(cell))
            visit(node, part.half, part.text);
    });
}

}  // namespace zem::import
