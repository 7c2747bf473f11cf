// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelParts.h"
#include "entities/EntityManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <sys/stat.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Checks that reading a level file gives the same result whichever way it is read, and that
// elements with too many attributes are refused before the XML parser sees them. The first tests
// write a text to a temporary file, move the global level::partsFromBytes up or down to forbid or
// force parsing in parts, and compare what EntityManager builds and prints. The later ones call
// the attribute scan on strings, then go through the loader and ParseLevel. As the threshold is
// shared by the whole program, each test that changes it puts the old value back.
const std::string kBlock = R"(<Object Name="B">
    <Component Name="TransformID" PosX="2" ScaleX="1" ScaleY="1" ScaleZ="1"/>
</Object>
)";

struct PartsCase {
    const char* what;
    std::string text;
    bool split; // whether the file can be parsed in parts
};

// The rows with split true have only white space, comments and one leading declaration around
// their top-level objects. The others put text, CDATA or a late declaration between objects, or
// are malformed. Comments and quoted values hold fake tags on purpose: a splitter that just looked
// for "<Object" or ">" would cut in the wrong place.
std::vector<PartsCase> Cases() {
    return {
        {"plain", kBlock + kBlock + kBlock + kBlock, true},
        {"declaration, BOM and comments holding tags",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <Object Name=\"Hidden\"> -->\n" + kBlock +
             "<!-- </Object> -->" + kBlock + "<Object Name=\"C\"/>\n" + kBlock,
         true},
        {"quoted '>' and '/>' in attributes",
         "<Object Name=\"a>b\"><Component Name=\"TransformID\" PosX=\"3\" x='/>'/></Object>\n" + kBlock +
             "<Object Name='c/>d'>\n</Object>" + kBlock,
         true},
        {"nested objects", "<Object Name=\"P\">\n" + kBlock + kBlock + "</Object>\n" + kBlock + kBlock, true},
        {"text between objects", kBlock + "stray\n" + kBlock, false},
        {"CDATA between objects", kBlock + "<![CDATA[<Object Name=\"X\"/>]]>" + kBlock, false},
        {"declaration after an object", kBlock + "<?xml version=\"1.0\"?>" + kBlock, false},
        {"unclosed object in the middle", kBlock + "<Object Name=\"Open\">\n" + kBlock + kBlock, false},
        {"closing tag too many", kBlock + "</Object>" + kBlock, false},
        {"broken attribute in a later object", kBlock + kBlock + "<Object Name=\"X\" Bad></Object>" + kBlock,
         false},
        {"unfinished comment", kBlock + "<!-- " + kBlock, false},
    };
}

struct Report {
    std::string out, err;
    std::vector<std::string> names;
};

// Loads the file into a fresh manager and flattens the result to strings, so that two runs can be
// compared with ==. Each entity becomes name/id/component count/parent name, with "-" for no
// parent: a kBlock inside the object P ends in "/1/P". Ids and list order are part of the
// comparison, so a different build order shows up.
Report Parse(const std::string& path) {
    EntityManager manager;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager.ParseLevel(path);
    Report report;
    report.out = testing::internal::GetCapturedStdout();
    report.err = testing::internal::GetCapturedStderr();
    for (const auto& entity : manager.entities) {
        report.names.push_back(entity->name + "/" + std::to_string(entity->id) + "/" +
                               std::to_string(entity->components.size()) + "/" +
                               (entity->parent ? entity->parent->name : std::string("-")));
    }
    return report;
}

// Sets the threshold for the length of a scope. saved is filled in the initialiser list, before
// the body overwrites the global, and the destructor restores it even when a failed ASSERT leaves
// the test early.
struct PartsThreshold {
    explicit PartsThreshold(size_t bytes) : saved(level::partsFromBytes) { level::partsFromBytes = bytes; }
    ~PartsThreshold() { level::partsFromBytes = saved; }
    size_t saved;
};

// A level parsed in parts builds the same entities in the same order, with the same report
// and the same errors, as the level parsed whole; what cannot be split safely is parsed whole.
TEST(LevelPartsTest, PartsGiveWhatTheWholeFileGives) {
    for (const PartsCase& c : Cases()) {
        const std::string path = test::WriteTempFile("parts_level.xml", c.text);
        Report whole;
        {
            // With the largest possible threshold no file counts as big enough, so this run is the
            // reference. The inner block ends the guard before the next one is made; whole is
            // declared outside so that it outlives the block.
            PartsThreshold never(std::numeric_limits<size_t>::max());
            EXPECT_TRUE(level::ParseInParts(path).empty()) << c.what;
            whole = Parse(path);
        }
        PartsThreshold always(0);
        // An empty result means that the file was not split. With the threshold at 0 its size
        // cannot be the reason, so only the content decides.
        EXPECT_EQ(level::ParseInParts(path).empty(), !c.split) << c.what;
        const Report parts = Parse(path);
        EXPECT_EQ(parts.out, whole.out) << c.what;
        EXPECT_EQ(parts.err, whole.err) << c.what;
        EXPECT_EQ(parts.names, whole.names) << c.what;
        // Two runs that both failed or both built nothing would also be equal, so the files that
        // can be split must load without errors and give at least one entity.
        if (c.split) {
            EXPECT_EQ(whole.err, "") << c.what;
            EXPECT_FALSE(whole.names.empty()) << c.what;
        }
    }
}

TEST(LevelPartsTest, AMissingFileOrAFolderIsLeftToTheWholeParse) {
    // A threshold of 0 rules out file size as the reason for the empty results.
    PartsThreshold always(0);
    EXPECT_TRUE(level::ParseInParts(test::TempDir() + "/no_such_level.xml").empty());
    EXPECT_TRUE(level::ParseInParts(test::TempDir()).empty()); // a folder
}

} // namespace

namespace {

// Attributes(2) gives ' a0="0" a1="1"'. The leading space lets the text follow a tag name
// directly, and the numbered names keep the attributes distinct, as XML demands within one
// element.
std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    return text;
}

} // namespace

// One pass finds the first element with more attributes than the parser handles quickly; what
// is not a tag ('=' in text, comments, CDATA, declarations, quoted values) is not counted.
TEST(AttributeScanTest, FindsTheLineOfTheFirstElementWithTooManyAttributes) {
    const std::string most = Attributes(static_cast<int>(level::kMostAttributes));
    const std::string over = Attributes(static_cast<int>(level::kMostAttributes) + 1);
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"at the limit", "<Object" + most + "/>\n", 0},
        {"one over", "<Object Name=\"A\"/>\n\n<Object" + over + ">\n</Object>\n", 3},
        {"on a child, split over lines", "<Object>\n  <Component\n" + over + "/>\n</Object>", 2},
        {"'=' in quoted values", "<Object Name=\"" + std::string(3000, '=') + "\" Other='==='/>", 0},
        {"'=' in text and comments",
         "<Object>" + std::string(3000, '=') + "<!--" + std::string(3000, '=') + "--><![CDATA[" +
             std::string(3000, '=') + "]]></Object>",
         0},
        {"in a declaration", "<?xml" + over + "?>\n<Object/>", 0},
        {"unterminated quote", "<Object a=\"" + over, 0},
        {"after a comment of many lines", "<!--\n\n\n-->\n<Object" + over + "/>", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(level::ElementWithTooManyAttributes(c.text), c.line) << c.what;
    }
}

// The game's XML files go through one loader: it refuses an over-full element before the parser,
// and a pipe without opening it (the parser's open would wait for a writer for ever).
TEST(AttributeScanTest, TheLoaderRefusesOverFullElementsAndPipesWithOneLine) {
    // One document serves all three loads, so a refusal must also leave it fit for the next file.
    tinyxml2::XMLDocument document;
    const std::string full = test::WriteTempFile(
        "full.xml",
        "<Object Name=\"A\"/>\n<Object" + Attributes(static_cast<int>(level::kMostAttributes) + 1) + "/>\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(level::LoadXmlFile(document, full), tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot read \"" + full + "\": an element on line 2 has more than 1000 attributes\n");
    EXPECT_EQ(document.FirstChildElement(), nullptr) << "nothing of it is parsed";

    const std::string pipe = test::TempDir() + "/level_pipe.xml";
    // mkfifo fails if the name is already taken, hence the ASSERT. Nothing here writes to the
    // pipe, so a loader that did a blocking open would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(level::LoadXmlFile(document, pipe), tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot read \"" + pipe + "\": not a regular file (a pipe, a socket or a device)\n");

    // The byte order mark and the second top-level element must both get through the loader
    // without a message.
    const std::string good =
        test::WriteTempFile("good.xml", "\xEF\xBB\xBF<Object Name=\"A\"/>\n<Object Name=\"B\"/>\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(level::LoadXmlFile(document, good), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(document.FirstChildElement(), nullptr);
    EXPECT_STREQ(document.FirstChildElement()->NextSiblingElement()->Attribute("Name"), "B");
}

// A big level goes to the parts parser first: the scan keeps it from parsing an over-full file.
TEST(AttributeScanTest, ABigLevelWithAnOverFullElementIsNotParsedInParts) {
    // One kBlock is already longer than 64 bytes, so the file counts as big. The old value is put
    // back by hand further down, so nothing in between may leave the test early, as a failing
    // ASSERT would.
    const size_t saved = level::partsFromBytes;
    level::partsFromBytes = 64;
    const std::string path = test::WriteTempFile(
        "big.xml", kBlock + kBlock + "<Object" + Attributes(static_cast<int>(level::kMostAttributes) + 1) +
                       "/>\n" + kBlock);
    EXPECT_TRUE(level::ParseInParts(path).empty());
    EntityManager manager;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager.ParseLevel(path);
    // The text is not needed, but the capture has to be ended: googletest allows only one stdout
    // capture at a time.
    testing::internal::GetCapturedStdout();
    const std::string printed = testing::internal::GetCapturedStderr();
    level::partsFromBytes = saved;
    EXPECT_NE(printed.find("an element on line 7 has more than 1000 attributes"), std::string::npos)
        << printed;
    // The blocks before the over-full element are well formed, yet they are not loaded either: the
    // file is refused as a whole.
    EXPECT_EQ(manager.FindByName("B"), nullptr);
}
