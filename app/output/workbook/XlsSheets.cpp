// The sheets of an .xls workbook from its globals: the file's container (a header, sector tables
// and a directory) holds the workbook stream, whose first part lists the sheets (one record each,
// with its hidden state and kind) and the tab the workbook was saved on.
#include "XlsSheets.h"

#include "app/output/workbook/WorkbookReader.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace zem::workbook {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorShift = 6;

// Record kinds of the workbook stream.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kWindow1 = 0x003D;

struct Damaged {
    std::string reason = "文件已损坏，读不到工作簿中工作表的列表";
};

std::uint16_t U16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

std::uint32_t U32(const char* p) { return U16(p) | static_cast<std::uint32_t>(U16(p + 2)) << 16; }

// The sectors of a chain from `start`, as the table links them.
std::vector<std::uint32_t> Chain(const std::vector<std::uint32_t>& table, std::uint32_t start)
{
    std::vector<std::uint32_t> chain;
    for (std::uint32_t sector = start; sector != kEndOfChain; sector = table[sector]) {
        // Off the table, or round a loop.
        if (sector >= table.size() || chain.size() >= table.size())
            throw Damaged{};
        chain.push_back(sector);
    }
    return chain;
}

// A stream: the sectors it lies in, in order, and how one of them is read.
struct Stream {
    std::vector<std::uint32_t> sectors;
    std::uint32_t sectorSize = 0;
    std::uint64_t size = 0;
    std::function<bool(std::uint32_t sector, std::uint32_t offset, char* out, std::size_t size)> readSector;

    void Read(std::uint64_t pos, char* out, std::size_t n) const
    {
        if (pos > size || n > size - pos)
            throw Damaged{};
        while (n > 0) {
            const std::uint64_t index = pos / sectorSize;
            const auto offset = static_cast<std::uint32_t>(pos % sectorSize);
            if (index >= sectors.size())
                throw Damaged{};
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, sectorSize - offset));
            if (!readSector(sectors[index], offset, out, part))
                throw Damaged{};
            pos += part;
            out += part;
            n -= part;
        }
    }
};

class Container {
public:
    Container(const XlsReadAt& read, std::uint64_t fileSize) : m_read(read)
    {
        if (!m_read(0, m_header.data(), m_header.size()))
            throw Damaged{};
        const std::uint16_t shift = U16(&m_header[0x1E]);
        if ((shift != 9 && shift != 12) || U16(&m_header[0x20]) != kMiniSectorShift)
            throw Damaged{};
        m_sectorSize = 1u << shift;
        m_sectors = fileSize > m_sectorSize ? (fileSize - 1) / m_sectorSize : 0;
        ReadFat();
    }

    // The stream of the workbook in the root storage: "Workbook", or "Book" in older files.
    Stream WorkbookStream() const
    {
        const Stream directory = Regular(U32(&m_header[0x30]), kNoEntry);
        const std::uint64_t entries = directory.size / kEntrySize;
        std::array<char, kEntrySize> root{};
        if (entries == 0)
            throw Damaged{};
        directory.Read(0, root.data(), root.size());
        if (root[0x42] != 5)
            throw Damaged{};
        std::array<char, kEntrySize> found{};
        int rank = 0;  // 2: "Workbook", 1: "Book"
        // The root's children form a tree through their left and right links.
        std::vector<bool> seen(entries);
        std::vector<std::uint32_t> todo{U32(&root[0x4C])};
        while (!todo.empty()) {
            const std::uint32_t id = todo.back();
            todo.pop_back();
            if (id == kNoEntry)
                continue;
            if (id >= entries || seen[id])
                throw Damaged{};
            seen[id] = true;
            std::array<char, kEntrySize> entry{};
            directory.Read(std::uint64_t{id} * kEntrySize, entry.data(), entry.size());
            const int named = entry[0x42] != 2 ? 0 : NameIs(entry, "Workbook") ? 2 : NameIs(entry, "Book") ? 1 : 0;
            if (named > rank) {
                rank = named;
                found = entry;
            }
            todo.push_back(U32(&entry[0x44]));
            todo.push_back(U32(&entry[0x48]));
        }
        if (rank == 0)
            throw Damaged{"文件中没有工作簿"};
        // Only the low half of the size counts in the files of 512-byte sectors.
        const std::uint32_t start = U32(&found[0x74]);
        const std::uint32_t size = U32(&found[0x78]);
        if (size < U32(&m_header[0x38]))
            return Mini(root, start, size);
        return Regular(start, size);
    }

private:
    static bool NameIs(const std::array<char, kEntrySize>& entry, std::string_view name)
    {
        const std::uint16_t bytes = U16(&entry[0x40]);
        if (bytes != (name.size() + 1) * 2)
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t c = U16(&entry[i * 2]);
            const char lower = static_cast<char>(name[i] | 0x20);
            if (c != static_cast<unsigned char>(name[i]) && c != static_cast<unsigned char>(lower))
                return false;
        }
        return true;
    }

    bool ReadSector(std::uint32_t sector, std::uint32_t offset, char* out, std::size_t size) const
    {
        return sector < m_sectors && m_read((std::uint64_t{sector} + 1) * m_sectorSize + offset, out, size);
    }

    // The sector table: its own sectors are listed in the header, then in a chain of list sectors.
    void ReadFat()
    {
        const std::uint32_t count = U32(&m_header[0x2C]);
        if (count > m_sectors)
            throw Damaged{};
        std::vector<std::uint32_t> fatSectors;
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < count; ++i)
            fatSectors.push_back(U32(&m_header[0x4C + i * 4]));
        const std::uint32_t perSector = m_sectorSize / 4;
        std::vector<char> sector(m_sectorSize);
        for (std::uint32_t next = U32(&m_header[0x44]), steps = 0; fatSectors.size() < count; ++steps) {
            if (steps >= m_sectors || !ReadSector(next, 0, sector.data(), sector.size()))
                throw Damaged{};
            for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < count; ++i)
                fatSectors.push_back(U32(&sector[i * 4]));
            next = U32(&sector[(perSector - 1) * 4]);
        }
        m_fat.reserve(std::size_t{count} * perSector);
        for (const std::uint32_t at : fatSectors) {
            if (!ReadSector(at, 0, sector.data(), sector.size()))
                throw Damaged{};
            for (std::uint32_t i = 0; i < perSector; ++i)
                m_fat.push_back(U32(&sector[i * 4]));
        }
    }

    // A stream in whole sectors; kNoEntry as its size: as long as its chain.
    Stream Regular(std::uint32_t start, std::uint32_t size) const
    {
        Stream stream;
        stream.sectors = Chain(m_fat, start);
        stream.sectorSize = m_sectorSize;
        stream.size = size == kNoEntry ? std::uint64_t{stream.sectors.size()} * m_sectorSize : size;
        stream.readSector = [this](std::uint32_t sector, std::uint32_t offset, char* out, std::size_t n) {
            return ReadSector(sector, offset, out, n);
        };
        return stream;
    }

    // A small stream, in 64-byte sectors of the root entry's stream, linked by the small table.
    Stream Mini(const std::array<char, kEntrySize>& root, std::uint32_t start, std::uint32_t size) const
    {
        const Stream table = Regular(U32(&m_header[0x3C]), kNoEntry);
        std::vector<std::uint32_t> miniFat(static_cast<std::size_t>(table.size / 4));
        std::vector<char> bytes(static_cast<std::size_t>(table.size));
        table.Read(0, bytes.data(), bytes.size());
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = U32(&bytes[i * 4]);
        auto container = std::make_shared<Stream>(Regular(U32(&root[0x74]), U32(&root[0x78])));
        Stream stream;
        stream.sectors = Chain(miniFat, start);
        stream.sectorSize = 1u << kMiniSectorShift;
        stream.size = size;
        stream.readSector = [container](std::uint32_t sector, std::uint32_t offset, char* out, std::size_t n) {
            container->Read((std::uint64_t{sector} << kMiniSectorShift) + offset, out, n);
            return true;
        };
        return stream;
    }

    const XlsReadAt& m_read;
    std::array<char, kHeaderSize> m_header{};
    std::uint32_t m_sectorSize = 0;
    std::uint64_t m_sectors = 0;
    std::vector<std::uint32_t> m_fat;
};

// A sheet's entry in the globals: its name, a string of one-byte characters in BIFF5 and of one or
// two in BIFF8, must end within its record, as every writer leaves it; the library would read the
// records after it as the name.
void CheckSheetName(const Stream& stream, std::uint64_t pos, std::uint16_t length, bool biff8, std::size_t index)
{
    const std::size_t fixed = biff8 ? 8 : 7;
    char name[2] = {};
    if (length >= fixed)
        stream.Read(pos + 4 + 6, name, fixed - 6);
    const std::size_t bytes = static_cast<unsigned char>(name[0]) * (biff8 && (name[1] & 0x01) ? 2u : 1u);
    if (length < fixed || fixed + bytes > length)
        throw Damaged{Format("文件已损坏：工作簿列出的第 %zu 张工作表的名称超出了它的记录", index + 1)};
}

// Each sheet the globals list starts where its entry says, after the globals, and no two entries
// name one sheet: the library reads the sheets in the stream's order, so a list that does not match
// them would have it read another sheet than the one named, or none.
void CheckSheetPlaces(const Stream& stream, std::uint64_t globalsEnd, const std::vector<std::uint32_t>& places)
{
    for (std::size_t i = 0; i < places.size(); ++i) {
        char head[4];
        const bool bof = places[i] >= globalsEnd && places[i] + std::uint64_t{sizeof head} <= stream.size &&
                         (i == 0 || places[i] > places[i - 1]);
        if (bof)
            stream.Read(places[i], head, sizeof head);
        if (!bof || U16(head) != kBof)
            throw Damaged{Format("文件已损坏：工作簿列出的第 %zu 张工作表不在文件中", i + 1)};
    }
}

// The workbook's globals, up to their end record: the sheets and the first window's tab.
void ReadGlobals(const Stream& stream, XlsSheetList& list)
{
    bool window = false;
    bool biff8 = true;
    std::vector<std::uint32_t> places;
    for (std::uint64_t pos = 0;;) {
        char head[4];
        stream.Read(pos, head, sizeof head);
        const std::uint16_t kind = U16(head);
        const std::uint16_t length = U16(head + 2);
        char body[12];
        if (pos == 0) {
            // BIFF8 or BIFF5, and the globals of a workbook.
            if (kind != kBof || length < 4)
                throw Damaged{};
            stream.Read(pos + 4, body, 4);
            if ((U16(body) != 0x0600 && U16(body) != 0x0500) || U16(body + 2) != 0x0005)
                throw Damaged{};
            biff8 = U16(body) == 0x0600;
        } else if (kind == kEof) {
            CheckSheetPlaces(stream, pos + 4 + std::uint64_t{length}, places);
            return;
        } else if (kind == kBoundSheet) {
            if (list.readable.size() >= kMaxReadSheets)
                throw Damaged{kTooManySheetsReason};
            CheckSheetName(stream, pos, length, biff8, list.readable.size());
            stream.Read(pos + 4, body, 6);
            places.push_back(U32(body));
            // Shown (state 0) and a worksheet (kind 0).
            list.readable.push_back((body[4] & 0x03) == 0 && body[5] == 0);
        } else if (kind == kWindow1 && !window && length >= 12) {
            stream.Read(pos + 4, body, 12);
            list.activeTab = U16(body + 10);
            window = true;
        }
        pos += 4 + std::uint64_t{length};
    }
}

}  // namespace

bool ReadXlsSheetList(const XlsReadAt& read, std::uint64_t fileSize, XlsSheetList& list, std::string& error)
{
    list = {};
    error.clear();
    try {
        const Container container(read, fileSize);
        ReadGlobals(container.WorkbookStream(), list);
        return true;
    } catch (const Damaged& damaged) {
        list = {};
        error = damaged.reason;
        return false;
    }
}

}  // namespace zem::workbook
