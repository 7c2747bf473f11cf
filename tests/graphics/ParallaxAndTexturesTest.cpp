// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/EntityManager.h"
#include "graphics/ParallaxScroll.h"
#include "graphics/Shader.h"
#include "graphics/TextureManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <sstream>

namespace {

// Checks how parallax layers, the shader table and the texture list behave on lookups and XML
// input, good and bad, without a GL context. The texture tests write a temporary list, point a
// TextureManager at it, then compare its map, its console output and the file left on disk.
// Lookups by name insert an empty entry when the name is unknown, and several tests depend on that
// side effect. ReadFile returns a file's whole text, or an empty string if it cannot be opened, so
// that a list can be compared with what was first written.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ParallaxScroll, ReadWriteCreateClone) {
    tinyxml2::XMLDocument doc;
    // Two root elements in one document serve as the good and the bad input. The second has a
    // Depth that is not a number, so that layer keeps the default of 10.
    doc.Parse(R"(<A Name="ParallaxID" Depth="2.5"/><B Name="ParallaxID" Depth="deep"/>)");
    ParallaxScroll prototype;
    auto read = prototype.Deserialize(doc.FirstChildElement());
    auto* layer = static_cast<ParallaxScroll*>(read.get());
    EXPECT_FLOAT_EQ(layer->depth, 2.5f);
    EXPECT_EQ(layer->type, CT_PARALLAX);
    auto unparsable = prototype.Deserialize(doc.FirstChildElement()->NextSiblingElement());
    EXPECT_FLOAT_EQ(static_cast<ParallaxScroll*>(unparsable.get())->depth, 10.0f);

    tinyxml2::XMLElement* out = doc.NewElement("C");
    doc.InsertEndChild(out);
    layer->Serialize(out);
    // Name has to be written ahead of Depth, so attribute order is part of the saved format.
    EXPECT_STREQ(out->FirstAttribute()->Name(), "Name");
    EXPECT_STREQ(out->Attribute("Name"), "ParallaxID");
    EXPECT_STREQ(out->Attribute("Depth"), "2.5");

    // Create and Clone leave the type at CT_NONE, and only the layer that came from Deserialize
    // carries CT_PARALLAX. A caller that picks components by type cannot count on it after
    // cloning, although the depth is copied.
    EXPECT_EQ(prototype.Create()->type, CT_NONE);
    auto cloned = layer->Clone();
    EXPECT_EQ(cloned->type, CT_NONE);
    EXPECT_FLOAT_EQ(static_cast<ParallaxScroll*>(cloned.get())->depth, 2.5f);
}

TEST(ParallaxScroll, InitializeFindsTheCameraEntityOrKeepsTheOldOne) {
    EntityManager manager;
    ParallaxScroll layer;
    layer.Initialize();
    EXPECT_EQ(layer.camera, nullptr);
    manager.entities.push_back(std::make_unique<Entity>());
    manager.entities.back()->name = "CAMERA";
    layer.Initialize();
    EXPECT_EQ(layer.camera, manager.entities.back().get());
    Entity* old = layer.camera;
    // Renaming makes the search by name fail while the entity stays alive in the manager, so the
    // kept pointer is still valid. A failed search must not reset the camera to null.
    manager.entities.back()->name = "Other";
    layer.Initialize();
    EXPECT_EQ(layer.camera, old);
}

TEST(ShaderTable, LookupOfAnUnknownNameAddsAnEmptyEntry) {
    ShaderTable table;
    Shader* screen = table.Get("screenShader");
    ASSERT_NE(screen, nullptr);
    // Program 0 is GL's "no program", so a caller gets a usable pointer even for a shader that was
    // never loaded.
    EXPECT_EQ(screen->program, 0u);
    EXPECT_EQ(table.Get("screenShader"), screen); // the same entry, its address stays valid
    EXPECT_EQ(table.shaders.size(), 1u);
}

TEST(TextureList, MissingFilePrintsBothLinesAndLoadsNothing) {
    TextureManager manager(test::TempDir() + "/nothing-here.xml");
    testing::internal::CaptureStderr();
    manager.LoadTextureList();
    const std::string err = testing::internal::GetCapturedStderr();
    // Two messages are expected: one that names the path and one with fixed wording. They are
    // searched for separately, so text around them may change.
    EXPECT_NE(err.find("nothing-here.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("Failed to load file. Objects Not Found\n"), std::string::npos) << err;
    EXPECT_TRUE(manager.textures.empty());
}

TEST(TextureList, AnyElementNameIsReadAndIncompleteElementsAreSkipped) {
    // The element name does not matter, as Picture shows; the two attributes do. The third element
    // has no TextureName, so it is reported and skipped, which leaves two entries.
    const std::string list =
        test::WriteTempFile("TextureList.xml", R"(<Texture TextureName="a.png" Filename="x/a.png"/>
<Picture TextureName="b.png" Filename="x/b.png"/>
<Texture Filename="x/c.png"/>
)");
    TextureManager manager(list);
    testing::internal::CaptureStderr();
    manager.LoadTextureList();
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the keys are checked, because without GL no image can become a texture here.
    EXPECT_EQ(manager.textures.count("a.png"), 1u);
    EXPECT_EQ(manager.textures.count("b.png"), 1u);
    EXPECT_EQ(manager.textures.size(), 2u);
    EXPECT_NE(err.find("without TextureName or Filename"), std::string::npos) << err;
}

TEST(TextureList, LookupOfAnUnknownNameGivesZeroAndAddsIt) {
    TextureManager manager(test::TempDir() + "/none.xml");
    // Zero means "no texture" in GL. The lookup still leaves a key behind, so the presence of a
    // key does not prove that an image was listed or loaded.
    EXPECT_EQ(manager.Get("Ghost.png"), 0u);
    EXPECT_EQ(manager.textures.count("Ghost.png"), 1u);
}

TEST(TextureList, AddingAKnownFileNameOnlySaysSo) {
    const std::string original = "<Texture TextureName=\"Cat.png\" Filename=\"Resources/Images/Cat.png\"/>\n";
    const std::string list = test::WriteTempFile("TextureList.xml", original);
    TextureManager manager(list);
    // A non-zero id makes the entry count as loaded without GL. With 0 it would look like the
    // leftover of a lookup, the case the next test covers.
    manager.textures["Cat.png"] = 7;
    // All three paths reduce to Cat.png, so both the slash and the backslash must be treated as
    // separators and the folder must play no part in the comparison.
    for (const char* path : {"Other/Folder/Cat.png", "C:\\Art\\Cat.png", "Cat.png"}) {
        testing::internal::CaptureStdout();
        manager.AddTexture(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture already Loaded\n") << path;
    }
    EXPECT_EQ(ReadFile(list), original);
    EXPECT_EQ(manager.textures.size(), 1u);
}

// A sprite asking for an image the list lacks leaves an empty entry; importing that image later
// must not be refused as already loaded.
TEST(TextureList, AddingANameThatWasOnlyLookedUpListsIt) {
    const std::string original = "<Texture TextureName=\"a.png\" Filename=\"a.png\"/>\n";
    const std::string list = test::WriteTempFile("TextureList.xml", original);
    TextureManager manager(list);
    // The lookup stores Cat.png with id 0, so AddTexture has to look at more than whether the key
    // exists.
    ASSERT_EQ(manager.Get("Cat.png"), 0u);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager.AddTexture("Art/Cat.png");
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr(); // no GL here: the image itself is not loaded
    EXPECT_EQ(out.find("Texture already Loaded"), std::string::npos) << out;
    tinyxml2::XMLDocument saved;
    ASSERT_EQ(saved.LoadFile(list.c_str()), tinyxml2::XML_SUCCESS);
    // The new element must follow the old one as a sibling at root level. TextureName gets the
    // bare file name, while Filename keeps the path exactly as it was passed in.
    const tinyxml2::XMLElement* second = saved.FirstChildElement()->NextSiblingElement();
    ASSERT_NE(second, nullptr) << ReadFile(list);
    EXPECT_STREQ(second->Name(), "Texture");
    EXPECT_STREQ(second->Attribute("TextureName"), "Cat.png");
    EXPECT_STREQ(second->Attribute("Filename"), "Art/Cat.png");
}

TEST(TextureList, AddingToAnEmptyListWritesIt) {
    // tinyxml2 reports an error for a document with no content, be it zero bytes or only white
    // space. AddTexture must tell that error from real damage and start a new list.
    for (const char* empty : {"", "  \n"}) {
        const std::string list = test::WriteTempFile("TextureList.xml", empty);
        TextureManager manager(list);
        testing::internal::CaptureStderr();
        manager.AddTexture("Art/Cat.png");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("could not be read"), std::string::npos) << err;
        tinyxml2::XMLDocument saved;
        ASSERT_EQ(saved.LoadFile(list.c_str()), tinyxml2::XML_SUCCESS) << '"' << empty << '"';
        ASSERT_NE(saved.FirstChildElement(), nullptr);
        EXPECT_STREQ(saved.FirstChildElement()->Attribute("TextureName"), "Cat.png");
        // Exactly one element may be written.
        EXPECT_EQ(saved.FirstChildElement()->NextSiblingElement(), nullptr);
    }
}

TEST(TextureList, ADamagedListIsNeverOverwritten) {
    // The first element is sound and the second is broken, so the parse fails part way. Saving
    // after such a failure could drop entries that a user might still repair by hand, so the file
    // must stay byte for byte the same and the refusal must be reported.
    const std::string damaged = "<Texture TextureName=\"a.png\" Filename=\"a.png\"/>\n<Texture <<\n";
    const std::string list = test::WriteTempFile("TextureList.xml", damaged);
    TextureManager manager(list);
    testing::internal::CaptureStderr();
    manager.AddTexture("Resources/Images/New.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(list), damaged);
    EXPECT_NE(err.find("could not be read"), std::string::npos) << err;
}

} // namespace
