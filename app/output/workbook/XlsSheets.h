#pragma once
// The sheets an .xls workbook lists, which of them are hidden, and the one it opens on: read from
// the workbook stream's first part inside the file's container, which the .xls library reads but
// does not tell. Every length and link the file gives is checked before it is followed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zem::workbook {

struct XlsSheetList {
    // For each sheet, in the workbook's order (the library's sheet numbers): shown and a worksheet
    // (not hidden, not a chart or macro sheet).
    std::vector<bool> readable;
    // The tab the workbook was saved on.
    int activeTab = 0;
};

// Reads `size` bytes at `offset` of the file; false when they are not all there.
using XlsReadAt = std::function<bool(std::uint64_t offset, char* out, std::size_t size)>;

// False, with a reason the user can read, when the container or the workbook's list of sheets is
// damaged (an entry whose name runs past its record, or that names no sheet of its own), or when it
// lists more than kMaxReadSheets.
bool ReadXlsSheetList(const XlsReadAt& read, std::uint64_t fileSize, XlsSheetList& list, std::string& error);

}  // namespace zem::workbook
