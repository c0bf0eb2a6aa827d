#pragma once
// The workbook stream of an .xls file as BIFF records, to damage a real file's records and put them
// back into a container of their own: the stream taken out of the file's container (its regular or
// its small sectors), split into the globals and the sheets, and written again with each sheet's
// entry in the globals pointing at the sheet, as a spreadsheet program writes them.
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xlsstream {

inline std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline std::uint16_t U16(const std::string& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

inline void Put32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
inline void Put16(std::string& bytes, std::size_t at, std::uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }

constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;

// The "Workbook" stream of a compound file of 512-byte sectors whose sector table the header lists.
inline std::string WorkbookStream(const std::string& file)
{
    const std::size_t sector = 512;
    std::vector<std::uint32_t> fat;
    for (std::uint32_t i = 0; i < U32(file, 0x2C); ++i)
        for (std::size_t at = 0; at < sector; at += 4)
            fat.push_back(U32(file, sector + U32(file, 0x4C + i * 4) * sector + at));
    auto read = [&](const std::vector<std::uint32_t>& table, std::uint32_t first, std::size_t size,
                    const std::function<std::string(std::uint32_t)>& block) {
        std::string bytes;
        for (std::uint32_t s = first; s != kEnd && bytes.size() < size; s = table.at(s))
            bytes += block(s);
        return bytes.substr(0, size);
    };
    auto regular = [&](std::uint32_t s) { return file.substr(sector + s * sector, sector); };
    const std::string directory = read(fat, U32(file, 0x30), SIZE_MAX, regular);
    const std::string root = directory.substr(0, 128);
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
        if (directory.compare(at, 16, std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16)) != 0)
            continue;
        const std::uint32_t first = U32(directory, at + 0x74);
        const std::uint32_t size = U32(directory, at + 0x78);
        if (size >= U32(file, 0x38))
            return read(fat, first, size, regular);
        const std::string small = read(fat, U32(root, 0x74), U32(root, 0x78), regular);
        const std::string tableBytes = read(fat, U32(file, 0x3C), SIZE_MAX, regular);
        std::vector<std::uint32_t> table(tableBytes.size() / 4);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = U32(tableBytes, i * 4);
        return read(table, first, size, [&](std::uint32_t s) { return small.substr(s * 64, 64); });
    }
    throw std::runtime_error("no Workbook stream");
}

// A compound file of 512-byte sectors holding one "Workbook" stream, at least 4,096 bytes long as a
// spreadsheet program pads it, so that it lies in regular sectors.
inline std::string CompoundFile(std::string stream)
{
    const std::size_t sector = 512;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const std::uint32_t size = static_cast<std::uint32_t>(stream.size());
    stream.resize((stream.size() + sector - 1) / sector * sector, '\0');
    const auto streamSectors = static_cast<std::uint32_t>(stream.size() / sector);
    const std::uint32_t fatSectors = (streamSectors + 1 + 126) / 127;
    if (fatSectors > 109)
        throw std::runtime_error("stream too long for a header's sector list");
    std::string header(sector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(header, 0x18, 0x003E);
    Put16(header, 0x1A, 0x0003);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, fatSectors);
    Put32(header, 0x30, streamSectors);  // the directory follows the stream
    Put32(header, 0x38, 4096);
    Put32(header, 0x3C, kEnd);
    Put32(header, 0x44, kEnd);
    for (std::uint32_t i = 0; i < 109; ++i)
        Put32(header, 0x4C + i * 4, i < fatSectors ? streamSectors + 1 + i : kFree);

    std::string directory(sector, '\0');
    auto entry = [&](std::size_t index, const std::string& utf16Name, char type, std::uint32_t child,
                     std::uint32_t first, std::uint32_t bytes) {
        const std::size_t at = index * 128;
        directory.replace(at, utf16Name.size(), utf16Name);
        Put16(directory, at + 0x40, static_cast<std::uint16_t>(utf16Name.empty() ? 0 : utf16Name.size() + 2));
        directory[at + 0x42] = type;
        directory[at + 0x43] = 1;
        Put32(directory, at + 0x44, kFree);
        Put32(directory, at + 0x48, kFree);
        Put32(directory, at + 0x4C, child);
        Put32(directory, at + 0x74, first);
        Put32(directory, at + 0x78, bytes);
    };
    entry(0, std::string("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20), 5, 1, kEnd, 0);
    entry(1, std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16), 2, kFree, 0, size);
    entry(2, "", 0, kFree, kFree, 0);
    entry(3, "", 0, kFree, kFree, 0);

    std::string fat(fatSectors * sector, '\xFF');
    for (std::uint32_t s = 0; s < streamSectors; ++s)
        Put32(fat, s * 4, s + 1 < streamSectors ? s + 1 : kEnd);
    Put32(fat, streamSectors * 4, kEnd);
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        Put32(fat, (streamSectors + 1 + i) * 4, 0xFFFFFFFD);
    return header + stream + directory + fat;
}

struct Record {
    std::uint16_t kind = 0;
    std::string body;
};

// The globals and each sheet's records, from BOF to EOF, in the stream's order.
struct Book {
    std::vector<Record> globals;
    std::vector<std::vector<Record>> sheets;

    explicit Book(const std::string& stream)
    {
        // The globals up to their end; then each sheet from its BOF to its EOF (what lies between,
        // a stream's padding, is left).
        std::vector<Record>* part = &globals;
        for (std::size_t at = 0; at + 4 <= stream.size();) {
            const Record record{U16(stream, at), stream.substr(at + 4, U16(stream, at + 2))};
            at += 4 + record.body.size();
            if (!part && record.kind == kBof)
                part = &sheets.emplace_back();
            if (!part)
                continue;
            part->push_back(record);
            if (record.kind == kEof)
                part = nullptr;
        }
    }

    // The sheet entries of the globals, in order.
    std::vector<Record*> Entries()
    {
        std::vector<Record*> entries;
        for (Record& record : globals)
            if (record.kind == kBoundSheet)
                entries.push_back(&record);
        return entries;
    }

    // The stream, each entry pointing at its sheet; `places` may move them afterwards.
    std::string Stream(const std::function<void(std::vector<std::uint32_t>& places)>& places = {})
    {
        auto bytes = [](const std::vector<Record>& records) {
            std::string out;
            for (const Record& record : records) {
                out.resize(out.size() + 4);
                Put16(out, out.size() - 4, record.kind);
                Put16(out, out.size() - 2, static_cast<std::uint16_t>(record.body.size()));
                out += record.body;
            }
            return out;
        };
        std::vector<std::uint32_t> at;
        std::size_t pos = bytes(globals).size();
        for (const auto& sheet : sheets) {
            at.push_back(static_cast<std::uint32_t>(pos));
            pos += bytes(sheet).size();
        }
        if (places)
            places(at);
        const std::vector<Record*> entries = Entries();
        for (std::size_t i = 0; i < entries.size() && i < at.size(); ++i)
            Put32(entries[i]->body, 0, at[i]);
        std::string out = bytes(globals);
        for (const auto& sheet : sheets)
            out += bytes(sheet);
        return out;
    }
};

}  // namespace xlsstream
