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
    bool teacherLine = false;  // the text names its teachers on a line of their own
};

std::string WithoutBlanks(std::string text);
// A shared room's seat, as timetables show it ("实验室:2"), names no room of its own.
std::string WithoutSeat(std::string room);
Lesson SplitLesson(const std::string& text);
bool HasText(const CMasterSheet& sheet, int row, int column);
_CourseType KindOfSegment(int segment);

// Visits the cells of a class row with their periods, in day order and, within a day, morning
// reading, forenoon, afternoon, night and evening self-study; "odd|even" cells once for each half.
template <class Visit>
void ForEachPeriod(const CSchoolStructure& week, bool selfStudyShown, const std::vector<std::string>& cells, Visit visit)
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
                const std::string& cell = cells[next++];
                const std::size_t bar = cell.find('|');
                // "odd|even"; a side may be empty, so "|数学" is a lesson of the even weeks alone.
                if (bar != std::string::npos) {
                    visit(tagTABLE_NODE{day, segment, section}, 1, cell.substr(0, bar));
                    visit(tagTABLE_NODE{day, segment, section}, 2, cell.substr(bar + 1));
                } else {
                    visit(tagTABLE_NODE{day, segment, section}, 0, cell);
                }
            }
        }
    }
}

}  // namespace zem::import
