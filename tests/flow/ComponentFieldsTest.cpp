// SPDX-License-Identifier: GPL-3.0-or-later
// Every component class's key table: each shipped level and archetype file read and written
// back component by component gives its own bytes; a component read from a file and copied (as
// the copy of an entity, Ctrl+V, Ctrl+Z and archetype stamps make it) writes the element it was
// read from; a component read from an element without keys writes what a new one writes.
#include "entities/ComponentPrototypes.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/XmlValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Keeps the components' debug lines ("rigidBody created", positions) out of the test output.
class Muted {
public:
    Muted() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~Muted() { std::cout.rdbuf(saved); }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

private:
    std::ostringstream sink;
    std::streambuf* saved;
};

std::string Printed(const XMLElement& element) {
    tinyxml2::XMLPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

std::string Printed(XMLDocument& document) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

std::shared_ptr<Component> Prototype(const std::string& id) {
    const auto found = ComponentPrototypes().find(id);
    return found == ComponentPrototypes().end() ? nullptr : found->second;
}

// The element the component writes, in a document of its own.
std::string Written(Component& component) {
    XMLDocument document;
    XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    component.Serialize(element);
    return Printed(*element);
}

// An object element of a file written again: its own attributes as they are, each component
// read by its class and written back, child objects the same way.
XMLElement* Rewritten(XMLDocument& target, const XMLElement& source) {
    XMLElement* object = target.NewElement(source.Name());
    for (const tinyxml2::XMLAttribute* attribute = source.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        object->SetAttribute(attribute->Name(), attribute->Value());
    }
    for (const XMLElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* id = child->Attribute("Name");
        const std::shared_ptr<Component> prototype = id ? Prototype(id) : nullptr;
        if (std::string(child->Name()) == "Component" && prototype) {
            XMLElement* element = target.NewElement("Component");
            prototype->Deserialize(child)->Serialize(element);
            object->InsertEndChild(element);
        } else if (std::string(child->Name()) == "Object") {
            object->InsertEndChild(Rewritten(target, *child));
        } else {
            object->InsertEndChild(child->DeepClone(&target));
        }
    }
    return object;
}

// The same value in the file's form and the game's: equal text, the same truth in words and
// digits, or the same float.
bool SameValue(const char* file, const char* written) {
    if (std::string(file) == written) {
        return true;
    }
    bool a = false;
    bool b = false;
    if (xml::ScanBool(file, a) && xml::ScanBool(written, b)) {
        return a == b;
    }
    float x = 0.0f;
    float y = 0.0f;
    return xml::ScanReal(file, x) && xml::ScanReal(written, y) && x == y;
}

// Every attribute of the file's element is in the written one with the same value (the game
// also writes the keys a file leaves out); the children likewise, in order.
void ExpectSameElement(const XMLElement& file, const XMLElement& written, const std::string& where) {
    const std::string here =
        where + "/" + file.Name() + "[" + (file.Attribute("Name") ? file.Attribute("Name") : "") + "]";
    for (const tinyxml2::XMLAttribute* attribute = file.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* back = written.Attribute(attribute->Name());
        if (!back) {
            ADD_FAILURE() << here << " loses " << attribute->Name();
        } else {
            EXPECT_TRUE(SameValue(attribute->Value(), back))
                << here << " " << attribute->Name() << "=\"" << attribute->Value() << "\" comes back as \""
                << back << "\"";
        }
    }
    const XMLElement* a = file.FirstChildElement();
    const XMLElement* b = written.FirstChildElement();
    for (; a && b; a = a->NextSiblingElement(), b = b->NextSiblingElement()) {
        ExpectSameElement(*a, *b, here);
    }
    EXPECT_TRUE(!a && !b) << here << " has another number of children";
}

std::string WrittenBack(XMLDocument& source) {
    XMLDocument target;
    Muted muted;
    for (const XMLElement* object = source.FirstChildElement(); object;
         object = object->NextSiblingElement()) {
        target.InsertEndChild(Rewritten(target, *object));
    }
    return Printed(target);
}

// The shipped files come from the level generator, which writes booleans in words and the
// camera's keys in another order; what the game writes back holds the same values, and writing
// that again gives the same bytes.
TEST(ComponentFieldsTest, EveryShippedFileWrittenBackKeepsItsValuesAndThenItsBytes) {
    int files = 0;
    for (const char* folder : {"Resources/Levels", "Resources/Archetype"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".xml") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            const std::string original = test::ReadFile(entry.path().string());
            XMLDocument source;
            ASSERT_EQ(source.Parse(original.c_str(), original.size()), tinyxml2::XML_SUCCESS);
            const std::string first = WrittenBack(source);
            XMLDocument firstDocument;
            ASSERT_EQ(firstDocument.Parse(first.c_str(), first.size()), tinyxml2::XML_SUCCESS);
            const XMLElement* a = source.FirstChildElement();
            const XMLElement* b = firstDocument.FirstChildElement();
            for (; a && b; a = a->NextSiblingElement(), b = b->NextSiblingElement()) {
                ExpectSameElement(*a, *b, "");
            }
            EXPECT_TRUE(!a && !b);
            EXPECT_EQ(WrittenBack(firstDocument), first);
            ++files;
        }
    }
    EXPECT_GE(files, 9);
}

// The fixture's element of each class: every key set to a value that is not its default.
const XMLElement* FixtureOf(const XMLDocument& fixture, const std::string& id) {
    for (const XMLElement* element = fixture.FirstChildElement()->FirstChildElement("Component"); element;
         element = element->NextSiblingElement("Component")) {
        if (element->Attribute("Name", id.c_str())) {
            return element;
        }
    }
    return nullptr;
}

struct Copier {
    const char* what;
    std::unique_ptr<Component> (*copy)(Component&);
};

const Copier kCopiers[] = {
    {"Clone", [](Component& c) { return c.Clone(); }},
    {"the entity copy's CopyForEntity", [](Component& c) { return c.CopyForEntity(); }},
};

TEST(ComponentFieldsTest, ACopyOfEveryClassWritesTheElementItWasReadFrom) {
    XMLDocument fixture;
    const std::string text = test::ReadFile("tests/data/levels/every_key.xml");
    ASSERT_EQ(fixture.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        SCOPED_TRACE(id);
        const XMLElement* element = FixtureOf(fixture, id);
        ASSERT_NE(element, nullptr) << "every registered class has its element in the fixture";
        Muted muted;
        std::unique_ptr<Component> read = prototype->Deserialize(element);
        ASSERT_NE(read, nullptr);
        // The fixture holds every key of the table, each away from its default, so a copy that
        // drops one writes something else.
        for (const fields::Field& field : read->Fields()) {
            if (!field.IsRead()) {
                continue;
            }
            const char* value = element->Attribute(field.key);
            ASSERT_NE(value, nullptr) << field.key << " is missing from the fixture";
            std::unique_ptr<Component> fresh = prototype->Create();
            EXPECT_NE(fields::Text(field, *read), fields::Text(field, *fresh))
                << field.key << " holds its default";
        }
        const std::string original = Written(*read);
        XMLDocument writtenDocument;
        writtenDocument.Parse(original.c_str());
        ExpectSameElement(*element, *writtenDocument.FirstChildElement(), "");
        for (const Copier& copier : kCopiers) {
            std::unique_ptr<Component> copy = copier.copy(*read);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(Written(*copy), original) << copier.what;
        }
    }
}

// What Ctrl+V, Ctrl+Z and an archetype stamp copy: the whole entity, each component its class's
// way; cameras and parallax layers stay with their one entity.
TEST(ComponentFieldsTest, TheEntityCopyKeepsEveryKeyOfEveryComponentItCopies) {
    XMLDocument fixture;
    const std::string text = test::ReadFile("tests/data/levels/every_key.xml");
    ASSERT_EQ(fixture.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    EntityManager manager;
    auto source = std::make_unique<Entity>();
    source->name = "EveryKey";
    {
        Muted muted;
        for (const XMLElement* element = fixture.FirstChildElement()->FirstChildElement("Component"); element;
             element = element->NextSiblingElement("Component")) {
            source->AttachComponent(Prototype(element->Attribute("Name"))->Deserialize(element));
        }
    }
    std::unique_ptr<Entity> copy = manager.CopyEntity(source.get());
    size_t copied = 0;
    for (const auto& component : source->components) {
        const std::string id = FixtureOf(fixture, component->GetID()) ? component->GetID() : "TransformID";
        if (id == "CameraID" || id == "ParallaxID") {
            continue;
        }
        SCOPED_TRACE(id);
        const auto same = std::find_if(copy->components.begin(), copy->components.end(),
                                       [&](const auto& each) { return each->GetID() == component->GetID(); });
        ASSERT_NE(same, copy->components.end());
        EXPECT_EQ(Written(**same), Written(*component));
        ++copied;
    }
    EXPECT_EQ(copied, ComponentPrototypes().size() - 2);
}

// A class's table defaults are what a new component of the class holds: reading an element
// without keys and making one in the editor give the same component.
TEST(ComponentFieldsTest, TableDefaultsAreANewComponentsValues) {
    XMLDocument document;
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        SCOPED_TRACE(id);
        XMLElement* bare = document.NewElement("Component");
        bare->SetAttribute("Name", id.c_str());
        Muted muted;
        std::unique_ptr<Component> read = prototype->Deserialize(bare);
        std::unique_ptr<Component> made = prototype->Create();
        EXPECT_EQ(Written(*read), Written(*made));
        EXPECT_FALSE(read->Fields().empty());
    }
}

} // namespace
