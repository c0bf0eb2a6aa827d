#pragma once
// The bytes an earlier build saved for a document: the XML library's own printing under the
// program's declaration, in GBK. The library writes a control character XML forbids as a
// reference, "&#01;" ... "&#31;", which earlier builds let through into the file.
#include "platform/Text.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

inline std::string EarlierBuildXmlBytes(const pugi::xml_document& doc)
{
    std::ostringstream printed;
    doc.save(printed, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string bytes;
    EXPECT_TRUE(zem::Utf8ToGbkWithCharRefs(std::string(zem::kXmlDeclaration) + "\n" + printed.str(), bytes));
    return bytes;
}
