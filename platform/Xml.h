#pragma once
// XML files of a task. On disk they are GBK with the declaration kXmlDeclaration; in memory the
// document holds UTF-8. Comments and processing instructions stay in the document as nodes, so
// that the readers decide what they mean.
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

// The first line of every XML file the program writes.
inline constexpr std::string_view kXmlDeclaration = "<?xml version='1.0' encoding='GB2312'?>";

// The parse flags every XML file is read with.
inline constexpr unsigned kXmlParseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// No file of the program nests elements this deep; a deeper one is damaged or hostile, and
// refusing it keeps every reader's walk short.
inline constexpr int kMaxXmlDepth = 32;

// A text or attribute value the reader took characters out of: character references to characters
// XML 1.0 forbids, in the forms earlier versions of the program wrote them (a control character
// typed into a name as the XML library writes it, "&#01;" ... "&#31;", or as "&#1;"; U+FFFE as
// "&#xFFFE;").
struct XmlRepair {
    pugi::xml_node element;  // the element, or the one holding the text
    std::string attribute;   // empty for the element's text
    pugi::xml_node text;     // the text node changed, for the element's text
    std::string original;    // the value as the file held it, the characters still in
};

// Parses the bytes of a file in the encoding it declares: GBK, GB2312 (read as GBK), GB18030 or
// UTF-8; GBK without a declaration; UTF-8 after a UTF-8 byte-order mark whatever the declaration
// says. False on another declared encoding, on bytes that are not text in the encoding, on
// malformed XML or on nodes nested deeper than maxDepth; `error` then says what is wrong and
// where (line and column), and `doc` is empty. With `repairs`, the references XmlRepair describes
// are dropped and each value they stood in is listed there; without, they are refused as every
// other reference to a forbidden character is.
bool ParseXmlBytes(pugi::xml_document& doc, std::string_view bytes, std::string* error = nullptr,
                   int maxDepth = kMaxXmlDepth, std::vector<XmlRepair>* repairs = nullptr);

// Reads and parses a file as ParseXmlBytes does. Also false for a missing file, a folder, a file
// that is not a regular one, one larger than kMaxReadBytes or an empty file; `error` then names
// the file and `errorCode` gets the errno of a failed read (0 when the bytes were read).
bool LoadXmlFile(pugi::xml_document& doc, const std::string& path, std::string* error = nullptr,
                 int* errorCode = nullptr, std::vector<XmlRepair>* repairs = nullptr);

// The bytes a save writes: kXmlDeclaration in place of any declaration of the document, then the
// document, in GBK, with every character GBK cannot hold written as "&#x...;". False, with the
// place in `error`, when the document holds bytes that are not UTF-8 text or a character XML 1.0
// forbids (a control character), which no reader of the file would take.
bool XmlFileBytes(const pugi::xml_document& doc, std::string& bytes, std::string* error = nullptr);

// Given the bytes of every XML file the program writes, before they are written: tests hold every
// file to XML 1.0 through it. An empty function removes it; returns the previous one. Set it before
// any thread may write.
using XmlWriteHook = std::function<void(std::string_view bytes)>;
XmlWriteHook SetXmlWriteHook(XmlWriteHook hook);

// True when the bytes parse (as ParseXmlBytes) into what the document holds: the same elements,
// attributes and texts in the same order. Otherwise `error` says what read back differently.
bool XmlReadsBackAs(const pugi::xml_document& doc, std::string_view bytes, std::string* error = nullptr);

// Writes XmlFileBytes atomically, once the written file reads back as the document: the file
// holds the old or the new document, never a mix or something else. False with a text in `error`
// when the save failed; the file is then untouched.
bool SaveXmlFile(const pugi::xml_document& doc, const std::string& path, std::string* error = nullptr,
                 int* errorCode = nullptr);

}  // namespace zem
