// Every XML file any test makes the program write is read by a strict reader before it is written:
// well-formed, and no character XML 1.0 forbids, as text or as a reference ("&#01;", "&#27;"). A
// file that fails is a failure of the test that wrote it. Compiled into every test program.
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <charconv>
#include <string>
#include <string_view>

namespace {

// The first character reference that names a character XML forbids (or no character), or empty.
std::string ForbiddenReference(std::string_view text)
{
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
        const std::size_t first = at + 2 + (hex ? 1 : 0);
        unsigned long value = 0;
        const auto [end, ec] = std::from_chars(text.data() + first, text.data() + text.size(), value, hex ? 16 : 10);
        if (ec != std::errc() || end == text.data() + text.size() || *end != ';' || value == 0 ||
            zem::IsXmlForbiddenChar(static_cast<char32_t>(value)))
            return std::string(text.substr(at, static_cast<std::size_t>(end - text.data()) - at + 1));
    }
    return {};
}

void CheckWrittenXml(std::string_view bytes)
{
    std::string text;
    if (!zem::GbkToUtf8(bytes, text)) {
        ADD_FAILURE() << "an XML file written is not GBK";
        return;
    }
    if (const std::size_t at = zem::FirstXmlForbidden(text); at != std::string::npos)
        ADD_FAILURE() << "an XML file written holds a character XML forbids at byte " << at;
    if (const std::string reference = ForbiddenReference(text); !reference.empty())
        ADD_FAILURE() << "an XML file written holds the reference " << reference << ", which XML forbids";
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_full, pugi::encoding_utf8);
    if (!parsed)
        ADD_FAILURE() << "an XML file written is not well-formed: " << parsed.description() << " at " << parsed.offset;
}

class StrictXmlFiles : public ::testing::Environment {
public:
    void SetUp() override { zem::SetXmlWriteHook(CheckWrittenXml); }
    void TearDown() override { zem::SetXmlWriteHook({}); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new StrictXmlFiles);

}  // namespace
