// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelParts.h"
#include "entities/EntityManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>
#include <string>
#include <vector>

namespace {

const std::string kBlock = R"(<Object Name="B">
    <Component Name="TransformID" PosX="2" ScaleX="1" ScaleY="1" ScaleZ="1"/>
</Object>
)";

struct PartsCase {
    const char* what;
    std::string text;
    bool split; // whether the file can be parsed in parts
};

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
            PartsThreshold never(std::numeric_limits<size_t>::max());
            EXPECT_TRUE(level::ParseInParts(path).empty()) << c.what;
            whole = Parse(path);
        }
        PartsThreshold always(0);
        EXPECT_EQ(level::ParseInParts(path).empty(), !c.split) << c.what;
        const Report parts = Parse(path);
        EXPECT_EQ(parts.out, whole.out) << c.what;
        EXPECT_EQ(parts.err, whole.err) << c.what;
        EXPECT_EQ(parts.names, whole.names) << c.what;
        if (c.split) {
            EXPECT_EQ(whole.err, "") << c.what;
            EXPECT_FALSE(whole.names.empty()) << c.what;
        }
    }
}

TEST(LevelPartsTest, AMissingFileOrAFolderIsLeftToTheWholeParse) {
    PartsThreshold always(0);
    EXPECT_TRUE(level::ParseInParts(test::TempDir() + "/no_such_level.xml").empty());
    EXPECT_TRUE(level::ParseInParts(test::TempDir()).empty()); // a folder
}

} // namespace
