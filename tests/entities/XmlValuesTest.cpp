// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/XmlValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the helpers that read and write attribute values and that save a whole document. The
// query tests put each text into attribute v of an element made by this function, which clears the
// document first, so the element from an earlier call is gone after the next one; the document
// owns them. Each query gets a variable that already holds a value, because a refused text must
// return false and leave that value alone. The save tests use real files and also check that no
// file ending in .tmp stays behind.
tinyxml2::XMLElement* Element(tinyxml2::XMLDocument& doc, const char* value) {
    doc.Clear();
    tinyxml2::XMLElement* e = doc.NewElement("Component");
    e->SetAttribute("v", value);
    doc.InsertEndChild(e);
    return e;
}

// value matters only when counts is true; otherwise the test expects the starting value.
struct RealCase {
    const char* text;
    bool counts;
    float value;
};

// Scanning skips leading white space and stops at the first character that does not fit, so " 7"
// gives 7 and "12abc" gives 12. Only a text with no number at its start is refused.
TEST(XmlValuesTest, RealsScanWithPercentLf) {
    tinyxml2::XMLDocument doc;
    for (const RealCase& c :
         {RealCase{"1.5", true, 1.5f}, RealCase{"1.5e2", true, 150.0f}, RealCase{"-0.25", true, -0.25f},
          RealCase{"12abc", true, 12.0f}, RealCase{"abc", false, 0}, RealCase{"", false, 0},
          RealCase{" 7", true, 7.0f}}) {
        // No row expects -99, so a refused text that stored 0 would be noticed.
        float value = -99.0f;
        const bool counted = xml::QueryReal(Element(doc, c.text), "v", value);
        EXPECT_EQ(counted, c.counts) << c.text;
        EXPECT_EQ(value, c.counts ? c.value : -99.0f) << c.text;
    }
    float untouched = 3.0f;
    EXPECT_FALSE(xml::QueryReal(Element(doc, "1"), "missing", untouched));
    EXPECT_EQ(untouched, 3.0f);
}

TEST(XmlValuesTest, IntegersScanWithPercentD) {
    tinyxml2::XMLDocument doc;
    struct IntCase {
        const char* text;
        bool counts;
        int value;
    };
    // "7.9" stops at the dot and gives 7. "0x10" counts as 0, because %d reads decimal digits only
    // and stops at the x.
    for (const IntCase& c : {IntCase{"42", true, 42}, IntCase{"-3", true, -3}, IntCase{"7.9", true, 7},
                             IntCase{"0x10", true, 0}, IntCase{"x", false, 0}}) {
        int value = -99;
        EXPECT_EQ(xml::QueryInt(Element(doc, c.text), "v", value), c.counts) << c.text;
        EXPECT_EQ(value, c.counts ? c.value : -99) << c.text;
    }
}

TEST(XmlValuesTest, BooleansAcceptWordsAndDigitsInAnyCase) {
    tinyxml2::XMLDocument doc;
    struct BoolCase {
        const char* text;
        bool counts;
        bool value;
    };
    // Unlike the number scans, the whole text has to match: "10" and "0 " begin with a valid digit
    // but are refused.
    for (const BoolCase& c :
         {BoolCase{"true", true, true}, BoolCase{"TRUE", true, true}, BoolCase{"Yes", true, true},
          BoolCase{"1", true, true}, BoolCase{"false", true, false}, BoolCase{"No", true, false},
          BoolCase{"0", true, false}, BoolCase{"2", false, false}, BoolCase{"on", false, false},
          BoolCase{"", false, false}, BoolCase{"10", false, false}, BoolCase{"0 ", false, false}}) {
        bool value = true;
        EXPECT_EQ(xml::QueryBool(Element(doc, c.text), "v", value), c.counts) << c.text;
        EXPECT_EQ(value, c.counts ? c.value : true) << c.text;
    }
}

TEST(XmlValuesTest, RealsAreWrittenWithPercentG) {
    struct WriteCase {
        float value;
        const char* text;
    };
    // %g keeps six significant digits, drops trailing zeros and writes an exponent of at least two
    // digits, hence "1e-07".
    for (const WriteCase& c : {WriteCase{1234567.0f, "1.23457e+06"}, WriteCase{0.5f, "0.5"},
                               WriteCase{-2.0f, "-2"}, WriteCase{0.1f, "0.1"}, WriteCase{1e-7f, "1e-07"}}) {
        EXPECT_EQ(xml::FormatReal(c.value), c.text);
    }
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* e = Element(doc, "x");
    // A boolean has two written forms, a word and a digit, and QueryBool reads both.
    xml::SetBoolWord(e, "w", true);
    xml::SetBoolDigit(e, "d", false);
    xml::SetInt(e, "i", -12);
    EXPECT_STREQ(e->Attribute("w"), "true");
    EXPECT_STREQ(e->Attribute("d"), "0");
    EXPECT_STREQ(e->Attribute("i"), "-12");
}

TEST(XmlValuesTest, SaveWritesFourSpaceIndentAndNoDeclaration) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* object = doc.NewElement("Object");
    // The ampersand has to be escaped in the file, so it comes back as "&amp;" below.
    object->SetAttribute("Name", "A&B");
    object->InsertEndChild(doc.NewElement("Component"));
    doc.InsertEndChild(object);
    doc.InsertEndChild(doc.NewElement("Object"));
    const std::string path = test::TempDir() + "/level.xml";
    ASSERT_TRUE(xml::SaveDocument(doc, path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // tinyxml2's printer separates top-level elements with an empty line.
    EXPECT_EQ(text.str(), "<Object Name=\"A&amp;B\">\n    <Component/>\n</Object>\n\n<Object/>\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(XmlValuesTest, FailedSaveLeavesTheOldFileAlone) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewElement("Object"));
    // The folder does not exist, so no file can be created there.
    EXPECT_FALSE(xml::SaveDocument(doc, test::TempDir() + "/no/such/folder/level.xml"));

    // A folder in the way of the rename: the save fails and nothing is lost.
    const std::string dir = test::TempDir() + "/taken";
    // The inner folder makes the target non-empty and shows afterwards that its content was left
    // alone.
    std::filesystem::create_directories(dir + "/inside");
    EXPECT_FALSE(xml::SaveDocument(doc, dir));
    EXPECT_TRUE(std::filesystem::exists(dir + "/inside"));
    // A failed save has to clear away its temporary file as well.
    EXPECT_FALSE(std::filesystem::exists(dir + ".tmp"));
}

} // namespace
