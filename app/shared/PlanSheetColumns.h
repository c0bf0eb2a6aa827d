#pragma once
// The columns of the plan sheet, one table for teaching plans and one for morning reading and
// evening self-study: what each column holds, its heading, the other headings a sheet may give it
// and its width on the plan page. The export writes these headings, the import finds its columns
// by them, and the pages, the plan dialog and the import put a row's cells in this order, the
// class first (on the pages the hidden id stands where the class is).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class PlanCell { Class, Course, Teacher, Kind, WeekCount, Nodes, Times, Room };

struct PlanSheetColumn {
    PlanCell cell;
    const char* heading;
    std::vector<const char*> alsoRead;  // other offices' words for the column
    int width;                          // on the page; the class has no column there
    bool centred;
};

const std::vector<PlanSheetColumn>& PlanSheetColumns(bool selfStudy);

// Where the cell stands in a row, and the page's column of it.
int PlanCellIndex(bool selfStudy, PlanCell cell);

// The headings the import takes for each column, the column's own first.
std::vector<std::vector<std::string>> PlanSheetHeadings(bool selfStudy);

// A row of the sheet's cells in the table's order.
std::vector<std::string> PlanRowOf(bool selfStudy, const std::function<std::string(PlanCell)>& text);
