// The lookups the task files' readers find their sections with: they answer what the XPath paths
// "//<parent>/<name>" and "//<name>" select, first in document order. How attributes are read and
// values are set.
#include "base/TaskXml.h"

#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(TaskXml, SectionLookupsSelectWhatTheirPathsSelect)
{
    const char* const documents[] = {
        "<Input><A/><B><C/></B><C id='1'/></Input>",
        // A deeper match in an earlier subtree comes first in document order.
        "<Root><X><Input><C id='deep'/></Input></X><Input><C id='late'/></Input></Root>",
        "<!-- a note --><?pi x?><Input><!-- c --><B/>text<C id='after text'/></Input>",
        "<Other><C/></Other><Input/><input><C/></input>",
        "<Input><Input><B/></Input><B id='outer'/></Input>",
        "<Root/>",
    };
    const char* const lookups[][2] = {{"Input", "C"}, {"Input", "B"}, {"Other", "C"}, {"Root", "X"}, {"X", "Input"}};
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text, pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
        for (const auto& [parent, name] : lookups) {
            const std::string section = std::string("//") + parent + "/" + name;
            EXPECT_EQ(taskxml::SelectSection(doc, parent, name), doc.select_node(section.c_str()).node()) << section;
            EXPECT_EQ(taskxml::SectionIndex(doc, parent).Find(name), doc.select_node(section.c_str()).node()) << section;
            const std::string element = std::string("//") + name;
            EXPECT_EQ(taskxml::SelectElement(doc, name), doc.select_node(element.c_str()).node()) << element;
        }
    }
}

// One pass over the attributes finds what asking for each by name finds: the first of a name
// given twice, names compared exactly, nothing for a name the element lacks.
TEST(TaskXml, AttributeValuesFindWhatAskingByNameFinds)
{
    const char* const documents[] = {
        "<E id='1' class='c' index='2'/>",
        "<E index='9' id='' id='second' Class='upper' classes='longer' c='prefix'/>",
        "<E/>",
    };
    static constexpr std::array<const char*, 4> kNames = {"id", "class", "index", "missing"};
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text));
        const pugi::xml_node element = doc.first_child();
        const std::array<const char*, 4> values = taskxml::AttributeValues(element, kNames);
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const pugi::xml_attribute asked = element.attribute(kNames[i]);
            EXPECT_EQ(values[i] != nullptr, static_cast<bool>(asked)) << kNames[i];
            if (values[i] && asked) {
                EXPECT_EQ(values[i], asked.value()) << kNames[i];  // the same text, not a copy
            }
        }
    }
}

// A value is written as a C string: a zero byte in it ends it, in the document and in the file.
TEST(TaskXml, AValueEndsAtItsFirstZeroByte)
{
    pugi::xml_document doc;
    pugi::xml_node root = taskxml::Append(doc, "Root");
    taskxml::SetAttribute(root, "a", std::string_view("ab\0cd", 5));
    taskxml::AppendText(root, "T", std::string_view("xy\0z", 4));
    EXPECT_STREQ(root.attribute("a").value(), "ab");
    std::string bytes;
    ASSERT_TRUE(zem::XmlFileBytes(doc, bytes));
    EXPECT_NE(bytes.find("<Root a=\"ab\">\r\n\t<T>xy</T>\r\n</Root>"), std::string::npos) << bytes;
}

}  // namespace
