// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelChecker.h"

#include "GameFlow.h"
#include "audio/SoundLibrary.h"
#include "engine/FileCheck.h"
#include "entities/Component.h"
#include "entities/ComponentPrototypes.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/LevelManager.h"
#include "entities/LevelParts.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/PngDecoder.h"
#include "menus/LoseComponent.h"
#include "menus/PauseComponent.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <strings.h>

namespace {

using tinyxml2::XMLElement;

// The largest texture side the checker assumes: what the image loader refuses on every driver.
constexpr int kCheckedTextureSide = 16384;

// Sprite animations each component selects by position.
struct AnimationNeed {
    // The component's ID, compared with the "Name" attribute of an entity's component elements.
    const char* component;
    // The least number of animations the sprite must have; more are accepted.
    int count;
    // Goes into the finding's text in brackets, to tell the designer which pictures are expected.
    const char* what;
};
// AlternatingLightsID is not in this table because the number it needs depends on its pattern and
// first state; CheckSprite works that out separately.
constexpr AnimationNeed kAnimationNeeds[] = {
    {"PlayerControllerID", 3, "idle, run and jump"},
    {"CheckPointID", 2, "waiting and reached"},
    {"ElectricCatID", 3, "idle, charging and firing"},
    {"PINGUID", 4, "walking, fourth beat, firing and no target"},
    {"BeatAnimationSyncID", 2, "at least two to step between"},
    {"ButtonID", 2, "normal and hover"},
};

// These components act on beats. CheckHazards asks each for a TotalBeat and beats, and AnyHazard
// uses the list to tell whether the camera must provide a beat clock, so a new beat-driven
// component has to be added here for both.
constexpr const char* kHazards[] = {"AlternatingLightsID", "BeatAnimationSyncID", "RotatingMothsID",
                                    "MovingPlatformID",    "ElectricCatID",       "PINGUID",
                                    "TransitionMusicID"};

// Named entities each menu component finds, and the buttonID its actions need (-1: any): the
// menus' own keys.
struct NamedEntity {
    const char* name;
    // True when the entity must also carry a "ButtonID" component; every named entity needs a
    // sprite either way.
    bool button;
    // Looked at only when button is true; a negative value accepts whatever number the file gives.
    int buttonID;
};
const std::map<std::string, std::vector<NamedEntity>>& MenuEntities() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The keys are component IDs, and a menu's list is applied only when some entity
    // in the file carries that ID.
    static const std::map<std::string, std::vector<NamedEntity>> menus = {
        {"MainMenuID",
         {{entity_name::kMainMenuBackground, false, -1},
          {entity_name::kMainMenuQuitText, false, -1},
          {entity_name::kMainMenuQuitPanel, false, -1},
          {entity_name::kMainMenuBoard, false, -1},
          {entity_name::kMainMenuGradient, false, -1},
          {entity_name::kCreditScreen, false, -1},
          {entity_name::kMainMenuFade, false, -1},
          {entity_name::kStartButton, true, -1},
          {entity_name::kLevelSelectButton, true, -1},
          {entity_name::kCreditsButton, true, -1},
          {entity_name::kExitButton, true, -1},
          {entity_name::kConfirmYesButton, true, -1},
          {entity_name::kConfirmNoButton, true, -1},
          {entity_name::kCreditBackButton, true, -1},
          {entity_name::kOptionsButton, true, -1}}},
        {"LevelSelectionID",
         {{entity_name::kLevelSelectBoard, false, -1},
          {entity_name::kLevelSelectBackground, false, -1},
          {entity_name::kLevel1Card, false, -1},
          {entity_name::kLevel2Card, false, -1},
          {entity_name::kLevel3Card, false, -1},
          {entity_name::kSelectLevelButton, true, -1},
          {entity_name::kLevelSelectBackButton, true, -1},
          {entity_name::kUpButton, true, -1},
          {entity_name::kDownButton, true, -1},
          {entity_name::kGlyph, false, -1}}},
        {"PauseID",
         {{entity_name::kHowToPlayScreen, false, -1},
          {entity_name::kPausePanel, false, -1},
          {entity_name::kPauseQuitText, false, -1},
          {entity_name::kPauseQuitPanel, false, -1},
          {entity_name::kResumeButton, true, PauseComponent::kResume},
          {entity_name::kQuitButton, true, PauseComponent::kQuit},
          {entity_name::kHowToPlayButton, true, PauseComponent::kHowToPlay},
          {entity_name::kYesButton, true, PauseComponent::kYes},
          {entity_name::kNoButton, true, PauseComponent::kNo},
          {entity_name::kBackButton, true, PauseComponent::kBack},
          {entity_name::kPauseOptionsButton, true, PauseComponent::kOptions}}},
        {"OptionsID", {{entity_name::kOptionsPanel, false, -1},
                       {entity_name::kCalibrationPanel, false, -1},
                       {entity_name::kCalibrationFlash, false, -1},
                       {entity_name::kGlyph, false, -1},
                       {entity_name::kMusicLessButton, true, -1},
                       {entity_name::kMusicMoreButton, true, -1},
                       {entity_name::kEffectsLessButton, true, -1},
                       {entity_name::kEffectsMoreButton, true, -1},
                       {entity_name::kDisplayLessButton, true, -1},
                       {entity_name::kDisplayMoreButton, true, -1},
                       {entity_name::kOffsetLessButton, true, -1},
                       {entity_name::kOffsetMoreButton, true, -1},
                       {entity_name::kRenderScaleLessButton, true, -1},
                       {entity_name::kRenderScaleMoreButton, true, -1},
                       {entity_name::kFramePacingLessButton, true, -1},
                       {entity_name::kFramePacingMoreButton, true, -1},
                       {entity_name::kBeatPulseLessButton, true, -1},
                       {entity_name::kBeatPulseMoreButton, true, -1},
                       {entity_name::kCalibrateButton, true, -1},
                       {entity_name::kOptionsBackButton, true, -1},
                       {entity_name::kCalibrationKeepButton, true, -1},
                       {entity_name::kCalibrationDiscardButton, true, -1},
                       {entity_name::kCalibrationCancelButton, true, -1},
                       {entity_name::kCalibrationEarlierButton, true, -1},
                       {entity_name::kCalibrationLaterButton, true, -1},
                       {entity_name::kCalibrationDoneButton, true, -1}}},
        {"RunSummaryID", {{entity_name::kGlyph, false, -1}}},
        {"LoseID",
         {{entity_name::kLosePanel, false, -1},
          {entity_name::kConfirmationPanel, false, -1},
          {entity_name::kRetryButton, true, LoseComponent::kRetry},
          {entity_name::kLoseQuitButton, true, LoseComponent::kQuit},
          {entity_name::kQuitYesButton, true, LoseComponent::kYes},
          {entity_name::kQuitNoButton, true, LoseComponent::kNo}}},
    };
    return menus;
}

// The element pointers lead into the parsed document, which therefore has to outlive the entries.
struct EntityInfo {
    const XMLElement* element = nullptr;
    // Empty when the file gives no name. Lookups and the rules tied to names use this field, while
    // findings use label, which is never empty.
    std::string name;
    std::string label;
    // Every child element except nested "Object" ones, in file order. Elements without a name are
    // kept too, so that CheckComponents can report them.
    std::vector<const XMLElement*> components;
};

// Level loading prints what it reads; the checker's output is its findings only.
class MutedOutput {
public:
    // Points std::cout at the private buffer and keeps the old one for the destructor. Guards may
    // be nested, since each restores what it found.
    MutedOutput() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~MutedOutput() { std::cout.rdbuf(saved); }
    MutedOutput(const MutedOutput&) = delete;
    MutedOutput& operator=(const MutedOutput&) = delete;

private:
    // Must stay declared before saved: members are initialised in declaration order, and saved's
    // initialiser already uses this stream's buffer.
    std::ostringstream sink;
    std::streambuf* saved;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Attribute(const XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    // A missing attribute and an empty one look alike to callers; code that must tell them apart
    // asks the element itself.
    return value ? value : "";
}

bool ScansAsNumber(const char* text) {
    double value = 0.0;
    // Only the start of the text has to be a number, so "12px" passes as 12 while "fast" does not.
    // Null text counts as no number.
    return text && std::sscanf(text, "%lf", &value) == 1;
}

// Case is ignored, so "TRUE" passes. Callers use this to keep such words in a number key from
// being reported as unreadable. The text must not be null.
bool IsBoolWord(const char* text) {
    for (const char* word : {"true", "false", "yes", "no"}) {
        if (strcasecmp(text, word) == 0) {
            return true;
        }
    }
    return false;
}

// The attribute's leading integer, as the game's "%d" reads it, kept in 64 bits so that a value
// past int's range is seen for what it is instead of wrapping; fallback without one.
long long IntAttribute(const XMLElement* element, const char* name, long long fallback) {
    long long value = 0;
    return xml::ScanLong(element->Attribute(name), value) ? value : fallback;
}

bool IsKnownComponent(const std::string& id) {
    return std::any_of(std::begin(kComponentTypes), std::end(kComponentTypes),
                       [&](const ComponentTypeInfo& info) { return id == info.idString; });
}

// Collects the entities of one document and gathers findings about them. Both lists only grow, so
// a Checker is meant for a single Run. It keeps a reference to the resource lists, which must
// outlive it.
class Checker {
public:
    Checker(const LevelRole& fileRole, const ResourceLists& resourceLists)
        : role(fileRole), lists(resourceLists) {}

    std::vector<LevelFinding> Run(const tinyxml2::XMLDocument& document) {
        // A level file has its entities side by side at the top, not under one root, so every
        // top-level element is visited.
        for (const XMLElement* element = document.FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            Collect(element);
        }
        // Stops here because the level-wide checks would only add a row of missing cameras and
        // menus that all come from the same empty file.
        if (entities.empty()) {
            Add("(file)", "no entities: the level would be empty");
            return findings;
        }
        // Starts once all entities are collected, so the list no longer grows while pointers and
        // references into it are in use.
        for (const EntityInfo& entity : entities) {
            CheckComponents(entity);
            CheckSprite(entity);
            CheckAudio(entity);
            CheckHazards(entity);
            CheckByName(entity);
        }
        // An archetype file holds templates rather than a level, so the camera, player and menu
        // rules do not apply to it.
        if (!role.archetypes) {
            CheckLevel();
        }
        return findings;
    }

private:
    void Add(const std::string& entity, const std::string& text) { findings.push_back({entity, text}); }

    // Flattens the tree: nested "Object" elements become entries of their own, after their parent,
    // and everything else becomes a component of the entity it sits in.
    void Collect(const XMLElement* element) {
        EntityInfo info;
        info.element = element;
        info.name = Attribute(element, "Name");
        // The number is the position in the collected order and counts named entities too: a
        // nameless one found third is called "(entity 3)".
        info.label = info.name.empty() ? "(entity " + std::to_string(entities.size() + 1) + ")" : info.name;
        // An index is kept instead of a reference, because the recursive call below adds to the
        // same vector and may move its elements.
        const size_t index = entities.size();
        entities.push_back(info);
        for (const XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (std::string(child->Name()) == "Object") {
                Collect(child);
            } else {
                entities[index].components.push_back(child);
            }
        }
    }

    // Returns the first match, which fits the rule that the game uses only the first of two equal
    // components. Null means the entity has none.
    static const XMLElement* Find(const EntityInfo& entity, const std::string& id) {
        for (const XMLElement* component : entity.components) {
            if (Attribute(component, "Name") == id) {
                return component;
            }
        }
        return nullptr;
    }

    // The first entity with the name wins, so of several with one name the level-wide checks look
    // at the first. The pointer stays valid as long as nothing is added to entities.
    const EntityInfo* FindEntity(const std::string& name) const {
        for (const EntityInfo& entity : entities) {
            if (entity.name == name) {
                return &entity;
            }
        }
        return nullptr;
    }

    bool AnyComponent(const std::string& id) const {
        return std::any_of(entities.begin(), entities.end(),
                           [&](const EntityInfo& entity) { return Find(entity, id) != nullptr; });
    }

    void CheckComponents(const EntityInfo& entity) {
        std::set<std::string> seen;
        // The registry must have been filled by WireGame before this runs, because at() below
        // throws for an ID without a prototype.
        const PrototypeMap& prototypes = ComponentPrototypes();
        for (const XMLElement* component : entity.components) {
            // Read directly and not through Attribute, so that a missing name can be told from an
            // empty one, which is reported as an unknown component.
            const char* id = component->Attribute("Name");
            if (!id) {
                Add(entity.label,
                    "a <" + std::string(component->Name()) + "> element without \"Name\" is ignored");
                continue;
            }
            // Unknown IDs are dropped before the duplicate test, so two equal unknown components
            // give two findings of this kind and none about a second copy.
            if (!IsKnownComponent(id)) {
                Add(entity.label, "unknown component " + Quoted(id) + " is ignored");
                continue;
            }
            // insert reports false when the ID was there already. The copy's keys are not
            // examined, since the game does not use them.
            if (!seen.insert(id).second) {
                Add(entity.label, "a second " + Quoted(id) + ": the game uses only the first");
                continue;
            }
            // Every class of the table has its prototype in the registry.
            CheckKeys(entity, component, *prototypes.at(id));
        }
        // An entity without any components is not reported, because nothing on it would need a
        // position.
        if (!entity.components.empty() && !Find(entity, "TransformID")) {
            Add(entity.label, "no \"TransformID\": its components have no position");
        }
    }

    // A key is the component's when its class's table has a row for it; a number key whose value
    // does not scan keeps the value the component read instead. Children follow their class's own
    // rules: what the component writes back of them is what it read.
    void CheckKeys(const EntityInfo& entity, const XMLElement* source, Component& prototype) {
        // Owns the element the component is written into, so it must live until the children have
        // been compared at the end of the method.
        tinyxml2::XMLDocument scratch;
        XMLElement* written = scratch.NewElement("Component");
        scratch.InsertEndChild(written);
        // Declared outside the muted block because its fields and values are still needed once the
        // output is back.
        std::unique_ptr<Component> component;
        {
            MutedOutput muted;
            // The numbers the component cannot use are named as the game names them at load.
            xml::CollectedReports reports;
            // Runs the game's own reading code on the element, so the checker needs no second copy
            // of each class's rules. Range problems found on the way arrive as lines in reports.
            component = prototype.Deserialize(source);
            for (const std::string& line : reports.lines) {
                Add(entity.label, line);
            }
            // Without a component there is nothing to compare; the lines already collected remain
            // as findings.
            if (!component) {
                return;
            }
            // Written back so that the children can be compared: whatever does not come out again
            // was not understood when read.
            component->Serialize(written);
        }
        const std::string id = Attribute(source, "Name");
        const fields::Table table = component->Fields();
        for (const tinyxml2::XMLAttribute* attribute = source->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            // Looks the attribute up in the class's field table; one without a row has no effect
            // in the game and is reported as ignored.
            const fields::Field* field = fields::Find(table, attribute->Name());
            if (!field) {
                Add(entity.label,
                    Quoted(id) + " has no key " + Quoted(attribute->Name()) + ": it is ignored");
                continue;
            }
            // Three conditions must meet: the key holds a number, the text does not begin with
            // one, and it is no yes-or-no word. A speed of "fast" is reported with the value kept
            // instead, while "yes" is left alone.
            if (WritesNumber(field->kind) && !ScansAsNumber(attribute->Value()) &&
                !IsBoolWord(attribute->Value())) {
                Add(entity.label, Quoted(id) + " cannot read " + attribute->Name() + "=" +
                                      Quoted(attribute->Value()) + ": it keeps " +
                                      fields::Text(*field, *component));
            }
        }

        // Children are matched by element name and "Name", in order.
        std::map<std::pair<std::string, std::string>, std::vector<const XMLElement*>> writtenChildren;
        for (const XMLElement* child = written->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            writtenChildren[{child->Name(), Attribute(child, "Name")}].push_back(child);
        }
        // Counts how many written children of each kind have been paired so far, so that the
        // second source child meets the second written one.
        std::map<std::pair<std::string, std::string>, size_t> used;
        for (const XMLElement* child = source->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const std::pair<std::string, std::string> key{child->Name(), Attribute(child, "Name")};
            // Asking with [] creates an empty list for a kind the component never wrote, so such a
            // child fails the size test below without a special case.
            const auto& candidates = writtenChildren[key];
            size_t& next = used[key];
            const std::string where =
                "<" + key.first + (key.second.empty() ? "" : " Name=" + Quoted(key.second)) + ">";
            // Children beyond the written ones were dropped while reading: with three of a kind in
            // the file and two written back, the third is reported.
            if (next >= candidates.size()) {
                Add(entity.label, Quoted(id) + " ignores its child " + where);
                continue;
            }
            // The written child is used up here, after the size test. A child that was reported as
            // ignored does not advance the count.
            CompareAttributes(entity, id, " child " + where, child, candidates[next++]);
        }
    }

    static bool WritesNumber(fields::Kind kind) {
        // The other kinds are left out because text that is not a number may be a proper value for
        // them.
        return kind == fields::Kind::Real || kind == fields::Kind::Int || kind == fields::Kind::BoolDigit ||
               kind == fields::Kind::Count;
    }

    // Children have no field table here, so what the component wrote serves as the pattern: a key
    // that is not written back is unknown, and one written back as a number was meant to be a
    // number.
    void CompareAttributes(const EntityInfo& entity, const std::string& id, const std::string& where,
                           const XMLElement* source, const XMLElement* written) {
        for (const tinyxml2::XMLAttribute* attribute = source->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            const char* back = written->Attribute(attribute->Name());
            if (!back) {
                Add(entity.label,
                    Quoted(id) + where + " has no key " + Quoted(attribute->Name()) + ": it is ignored");
                continue;
            }
            // A written number facing a source text that is neither a number nor a yes-or-no word
            // means the text was not taken; the finding shows the number used in its place.
            if (ScansAsNumber(back) && !ScansAsNumber(attribute->Value()) &&
                !IsBoolWord(attribute->Value())) {
                Add(entity.label, Quoted(id) + where + " cannot read " + attribute->Name() + "=" +
                                      Quoted(attribute->Value()) + ": it keeps " + back);
            }
        }
    }

    // Covers all that depends on pictures: the sprite, the components that pick its animations by
    // position, and the textures named by cats and emitters.
    void CheckSprite(const EntityInfo& entity) {
        const XMLElement* sprite = Find(entity, "SpriteID");
        if (sprite) {
            const std::string texture = Attribute(sprite, "TextureName");
            // When the texture list could not be read, this is skipped, or every texture would
            // look missing. An empty name is not a finding here.
            if (lists.haveTextures && !texture.empty() && !lists.textures.count(texture)) {
                Add(entity.label, "texture " + Quoted(texture) + " is not in the texture list");
            }
        }
        // Stays 0 without a sprite; the checks below test for the sprite first, so its absence
        // gets its own finding and not a wrong count.
        int animations = 0;
        if (sprite) {
            for (const XMLElement* child = sprite->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                ++animations;
                const int start = IntAttribute(child, "StartFrame", 0);
                // A missing EndFrame defaults to the start, which makes a one-frame animation.
                // Start 4 without an end passes as 4 to 4, while start 4 with end 2 is reported.
                const int end = IntAttribute(child, "EndFrame", start);
                if (start < 0 || end < start) {
                    Add(entity.label, "sprite animation " + Quoted(Attribute(child, "Name")) +
                                          " runs from frame " + std::to_string(start) + " to " +
                                          std::to_string(end));
                }
            }
            const int startAnimation = IntAttribute(sprite, "StartAnimation", 0);
            // The lower limit of 1 lets a sprite without animations keep the default
            // StartAnimation 0; with three animations, 0 to 2 are accepted.
            if (startAnimation < 0 || startAnimation >= std::max(animations, 1)) {
                Add(entity.label, "StartAnimation " + std::to_string(startAnimation) +
                                      " but the sprite has " + std::to_string(animations) + " animations");
            }
        }
        for (const AnimationNeed& need : kAnimationNeeds) {
            if (!Find(entity, need.component)) {
                continue;
            }
            // A missing sprite is reported instead of the count, because comparing with zero
            // animations would hide the real cause.
            if (!sprite) {
                Add(entity.label, Quoted(need.component) + " needs a \"SpriteID\"");
            } else if (animations < need.count) {
                Add(entity.label, Quoted(need.component) + " shows " + std::to_string(need.count) +
                                      " animations (" + need.what + ") but the sprite has " +
                                      std::to_string(animations));
            }
        }
        if (const XMLElement* lights = Find(entity, "AlternatingLightsID")) {
            // Type 0 swaps 0 and 1, type 1 swaps 0 and 2, type 2 cycles all three; a state a
            // pattern does not list stays, so the sprite needs an animation up to the highest
            // state the light can be in.
            const int type = IntAttribute(lights, "Type", 0);
            const int initial = IntAttribute(lights, "InitialLightState", 0);
            if (initial < 0 || initial > 2) {
                Add(entity.label,
                    "InitialLightState " + std::to_string(initial) + " is not a light state (0, 1, 2)");
            }
            if (type < 0 || type > 2) {
                Add(entity.label,
                    "Type " + std::to_string(type) + " is no pattern (0, 1, 2): the light never changes");
            }
            // For type 1 a light that starts in state 1 is outside the 0 and 2 pattern and stays
            // there, so 1 is its highest; from any other start it reaches 2. Type 0 from state 2
            // also gives 2, as the larger of 2 and 1. An unknown type stays at its first state.
            const int highest = type == 0   ? std::max(initial, 1)
                                : type == 1 ? (initial == 1 ? 1 : 2)
                                : type == 2 ? 2
                                            : initial;
            // States count from 0, so a highest state of 2 needs three animations.
            const int needed = highest + 1;
            if (!sprite) {
                Add(entity.label, "\"AlternatingLightsID\" needs a \"SpriteID\"");
            } else if (animations < needed) {
                Add(entity.label, "\"AlternatingLightsID\" shows " + std::to_string(needed) +
                                      " light states but the sprite has " + std::to_string(animations) +
                                      " animations");
            }
            // The light shows its state from the start; a sprite that starts on another state's
            // picture tells the designer something else than the player meets.
            const int startAnimation = sprite ? IntAttribute(sprite, "StartAnimation", 0) : initial;
            // A first state outside 0 to 2 has been reported above and is not compared again.
            // Without a sprite the two values are equal, so nothing is added to the missing-sprite
            // finding.
            if (initial >= 0 && initial <= 2 && startAnimation != initial) {
                Add(entity.label, "StartAnimation " + std::to_string(startAnimation) +
                                      " shows another light state than InitialLightState " +
                                      std::to_string(initial));
            }
        }
        if (const XMLElement* cat = Find(entity, "ElectricCatID")) {
            const std::string bullet = Attribute(cat, "BulletPicName");
            // Unlike a sprite's or an emitter's texture, an empty name is a finding here, because
            // the cat's shot has to have a picture.
            if (bullet.empty()) {
                Add(entity.label, "\"ElectricCatID\" has no BulletPicName");
            } else if (lists.haveTextures && !lists.textures.count(bullet)) {
                Add(entity.label, "BulletPicName " + Quoted(bullet) + " is not in the texture list");
            }
        }
        if (const XMLElement* emitter = Find(entity, "EmitterID")) {
            const std::string texture = Attribute(emitter, "TextureName");
            // An emitter may leave its texture empty; only a name that the list lacks is reported.
            if (lists.haveTextures && !texture.empty() && !lists.textures.count(texture)) {
                Add(entity.label, "particle texture " + Quoted(texture) + " is not in the texture list");
            }
        }
    }

    void CheckAudio(const EntityInfo& entity) {
        if (const XMLElement* audio = Find(entity, "AudioID")) {
            const std::string file = Attribute(audio, "filename");
            const bool music = lists.music.count(file) > 0;
            const bool effect = lists.effects.count(file) > 0;
            // Both lists must have been read before a sound can be called unlisted, since the name
            // might stand in the one that failed.
            if (lists.haveMusic && lists.haveEffects && !music && !effect) {
                // The camera is stricter than other entities: a sound found only in the effect
                // list passes the first test but is reported here, because the beat clock follows
                // music.
                Add(entity.label, "sound " + Quoted(file) + " is in neither the music nor the effect list");
            } else if (entity.name == entity_name::kCamera && lists.haveMusic && !music) {
                Add(entity.label, "the camera's sound " + Quoted(file) +
                                      " is not in the music list: there is no beat clock");
            }
        }
        if (const XMLElement* transition = Find(entity, "TransitionMusicID")) {
            const std::string next = Attribute(transition, "NewBGMFileName");
            // The new music is required, so an empty name is reported like any other unlisted one.
            // The transition effect below is optional and may be empty.
            if (lists.haveMusic && !lists.music.count(next)) {
                Add(entity.label, "NewBGMFileName " + Quoted(next) + " is not in the music list");
            }
            const std::string effect = Attribute(transition, "TransitionMusicFileName");
            if (lists.haveEffects && !effect.empty() && !lists.effects.count(effect)) {
                Add(entity.label, "TransitionMusicFileName " + Quoted(effect) + " is not in the effect list");
            }
        }
    }

    void CheckHazards(const EntityInfo& entity) {
        for (const char* id : kHazards) {
            const XMLElement* hazard = Find(entity, id);
            if (!hazard) {
                continue;
            }
            // A missing TotalBeat reads as 0 and so is reported below, the same as a written 0 or
            // a negative value.
            const long long totalBeat = IntAttribute(hazard, "TotalBeat", 0);
            // Here just the number of beats is judged; their values are checked while the
            // component itself is read.
            std::vector<long long> beats;
            int waypoints = 0;
            long long last = 0;
            for (const XMLElement* child = hazard->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                const std::string name = Attribute(child, "Name");
                if (name == "Beat") {
                    // A beat without a readable number takes the previous one, starting from 0: 4,
                    // nothing, 8 is stored as 4, 4, 8 and still counts as three beats.
                    last = IntAttribute(child, "Beat", last);
                    beats.push_back(last);
                } else if (name == "Waypoint") {
                    ++waypoints;
                }
            }
            if (totalBeat <= 0) {
                Add(entity.label,
                    Quoted(id) + " has TotalBeat " + std::to_string(totalBeat) + ": it never acts");
            }
            // A TotalBeat past its range and beats outside the loop are named by the component's
            // reading, with their lines.
            if (beats.empty()) {
                Add(entity.label, Quoted(id) + " has no beats: it never acts");
            }
            // Turned into a string because comparing the bare pointers with == would compare
            // addresses and not text.
            const std::string hazardId = id;
            if (hazardId == "PINGUID") {
                // A patrol needs both of its ends, so one waypoint is not enough here, while a
                // moving platform below gets by with one.
                if (waypoints < 2) {
                    Add(entity.label, "\"PINGUID\" needs two waypoints (its patrol bounds), has " +
                                          std::to_string(waypoints));
                }
                if (beats.size() < 5) {
                    Add(entity.label, "\"PINGUID\" needs five beats (the fifth fires), has " +
                                          std::to_string(beats.size()));
                }
            }
            if (hazardId == "MovingPlatformID" && waypoints < 1) {
                Add(entity.label, "\"MovingPlatformID\" has no waypoints");
            }
        }
    }

    // For entities whose name gives them a role in the game. The reason is put after the colon, so
    // it should say what goes wrong without the component.
    void Require(const EntityInfo& entity, const char* id, const std::string& why) {
        if (!Find(entity, id)) {
            Add(entity.label, Quoted(entity.name) + " without " + Quoted(id) + ": " + why);
        }
    }

    // Checks names and components against each other in both directions: a known name must bring
    // the components that the player's code relies on, and certain components work for the player
    // only under a known name.
    void CheckByName(const EntityInfo& entity) {
        const std::string& name = entity.name;
        if (name == entity_name::kLantern || name == entity_name::kDanceFloorTile) {
            Require(entity, "AlternatingLightsID", "the player reads its light state");
        }
        if (name == entity_name::kTransitionSave) {
            Require(entity, "TransitionMusicID", "the player arms its transition");
        }
        if (name == entity_name::kGround || name == entity_name::kOneWay ||
            name == entity_name::kMovingPlatform) {
            Require(entity, "AABBColliderID", "the player lands on its box");
        }
        // This name was also in the test above, so a moving platform has to have three parts: the
        // box to land on, the body to ride and the component that moves it.
        if (name == entity_name::kMovingPlatform) {
            Require(entity, "RigidBodyID", "the player rides its body");
            Require(entity, "MovingPlatformID", "it never moves");
        }
        if (name == entity_name::kPlayer) {
            Require(entity, "PlayerControllerID", "nothing moves it");
            Require(entity, "RigidBodyID", "it has no body to move");
            Require(entity, "AABBColliderID", "it touches nothing");
        }
        if (name == entity_name::kCamera) {
            Require(entity, "CameraID", "the level is not drawn");
        }
        // The entity is a template for shots, so anything it lacks is lacking in every copy fired
        // from it.
        if (name == entity_name::kBullet) {
            Require(entity, "RigidBodyID", "fired copies cannot fly");
            Require(entity, "BulletID", "fired copies hurt nobody");
            Require(entity, "SpriteID", "fired copies are invisible");
        }
        // The player knows these obstacles by their names only.
        if (Find(entity, "MovingPlatformID") && name != entity_name::kMovingPlatform) {
            Add(entity.label, "a moving platform the player rides only when it is named \"MovingPlatform\"");
        }
        if (Find(entity, "AlternatingLightsID") && name != entity_name::kLantern &&
            name != entity_name::kDanceFloorTile) {
            Add(entity.label, "lights the player heeds only when named \"Lantern\" or \"DanceFloorTile\"");
        }
        if (Find(entity, "TransitionMusicID") && name != entity_name::kTransitionSave) {
            Add(entity.label, "a transition the player arms only when it is named \"TransitionSave\"");
        }
        if (Find(entity, "RotatingMothsID") && name != entity_name::kMoths) {
            Add(entity.label, "moths that hurt the player only when named \"Moths\"");
        }
        if (Find(entity, "ButtonID") && !Find(entity, "SpriteID")) {
            Add(entity.label, "a button without \"SpriteID\" cannot be shown");
        }
        // The two button checks are separate, so a button without sprite and box gets both
        // findings.
        if (Find(entity, "ButtonID") && !Find(entity, "AABBColliderID")) {
            Add(entity.label, "a button without \"AABBColliderID\" cannot be clicked");
        }
    }

    // No entity can be named when none carries the menu, so the finding is filed under the
    // component's ID.
    void RequireMenu(const std::string& menu, const char* why) {
        if (!AnyComponent(menu)) {
            Add(menu, "no entity carries " + Quoted(menu) + ": " + why);
        }
    }

    // Rules that concern the file as a whole. Each looks for an entity or a component anywhere in
    // the level, so it needs the complete collection.
    void CheckLevel() {
        const EntityInfo* camera = FindEntity(entity_name::kCamera);
        // A missing camera is reported in every level, but a camera without sound only when
        // something in the level acts on beats.
        if (!camera) {
            Add(entity_name::kCamera, "no \"CAMERA\" entity: the level is not drawn and has no beat clock");
        } else if (!Find(*camera, "AudioID") && AnyHazard()) {
            Add(entity_name::kCamera, "no \"AudioID\" on the camera: the obstacles have no beat clock");
        }
        // The role covers the known playable levels, and the controller test catches any other
        // file that has the player's component on an entity not named as the player.
        if ((role.playable || AnyComponent("PlayerControllerID")) && !FindEntity(entity_name::kPlayer)) {
            Add(entity_name::kPlayer, "a playable level without a \"PLAYER\" entity");
        }
        // Both shooters fire copies of one template, so a single entity of that name serves them
        // all.
        if ((AnyComponent("ElectricCatID") || AnyComponent("PINGUID")) && !FindEntity(entity_name::kBullet)) {
            Add(entity_name::kBullet, "cats or PINGUs but no \"Bullet\" template: they cannot fire");
        }
        if (role.mainMenu) {
            RequireMenu("MainMenuID", "the menu does nothing");
        }
        if (role.levelSelection) {
            RequireMenu("LevelSelectionID", "the cards do nothing");
        }
        if (role.pauseMenu) {
            RequireMenu("PauseID", "Escape opens no pause menu");
        }
        for (const auto& [menu, named] : MenuEntities()) {
            // A menu that is not in the file has no demands on its entities; when the level's role
            // calls for it, RequireMenu has already reported it.
            if (!AnyComponent(menu)) {
                continue;
            }
            for (const NamedEntity& wanted : named) {
                const EntityInfo* entity = FindEntity(wanted.name);
                if (!entity) {
                    Add(wanted.name, Quoted(menu) + " needs an entity named " + Quoted(wanted.name));
                    // The sprite and button tests need the entity, so a missing one gives this
                    // finding alone.
                    continue;
                }
                if (!Find(*entity, "SpriteID")) {
                    Add(wanted.name, Quoted(menu) + " shows it, but it has no \"SpriteID\"");
                }
                if (wanted.button) {
                    const XMLElement* button = Find(*entity, "ButtonID");
                    if (!button) {
                        // A missing buttonID reads as 0, so it passes where 0 is the wanted number
                        // and is reported as 0 elsewhere.
                        Add(wanted.name, Quoted(menu) + " uses it as a button, but it has no \"ButtonID\"");
                    } else if (wanted.buttonID >= 0 &&
                               IntAttribute(button, "buttonID", 0) != wanted.buttonID) {
                        Add(wanted.name, Quoted(menu) + " acts on buttonID " +
                                             std::to_string(wanted.buttonID) + " for it, the file gives " +
                                             std::to_string(IntAttribute(button, "buttonID", 0)));
                    }
                }
            }
        }
    }

    bool AnyHazard() const {
        return std::any_of(std::begin(kHazards), std::end(kHazards),
                           [this](const char* id) { return AnyComponent(id); });
    }

    // Copied, unlike the lists below, so the caller's role need not stay alive.
    LevelRole role;
    const ResourceLists& lists;
    // Filled by Collect before any check runs. FindEntity hands out pointers into it, so nothing
    // may be added afterwards.
    std::vector<EntityInfo> entities;
    std::vector<LevelFinding> findings;
};

// Reads a list's names and, with fileKey, the file each entry names (a name of a sound list is
// its file in the list's folder).
bool ReadList(const std::string& path, const char* key, std::set<std::string>& names, std::ostream& report,
              std::vector<std::pair<std::string, std::string>>* entryFiles = nullptr,
              const char* fileKey = nullptr) {
    tinyxml2::XMLDocument document;
    if (level::LoadXmlFile(document, path) != tinyxml2::XML_SUCCESS) {
        // A failed load without a parser error means the file was turned away before parsing, and
        // the parser has no message to offer.
        const std::string why = document.ErrorID() != tinyxml2::XML_SUCCESS
                                    ? document.ErrorStr()
                                    : "refused before parsing, see standard error";
        report << path << ": cannot read the list (" << why << "); its checks are skipped\n";
        // The caller stores this as the list's have flag, which switches off the checks that would
        // compare names with an empty set.
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    for (const XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        // Entries without the key attribute are passed over without a note.
        if (const char* name = element->Attribute(key)) {
            names.insert(name);
            if (entryFiles) {
                const char* file = fileKey ? element->Attribute(fileKey) : name;
                if (file) {
                    // With fileKey the path is taken as the list gives it. Without, the name is
                    // joined to the list's folder: "Theme.ogg" listed in
                    // "Resources/Audio/AudioList.xml" becomes "Resources/Audio/Theme.ogg".
                    entryFiles->emplace_back(name, fileKey ? std::string(file) : folder + "/" + file);
                }
            }
        }
    }
    return true;
}

// The hazards read the tempo of the level being loaded; the checker gives them the file's.
class TempoForReading {
public:
    explicit TempoForReading(int tempo) {
        // Outside a running game there is no entity manager, so one is made for the duration. Its
        // constructor has to set the static instance, which is used right after this block.
        if (!EntityManager::instance) {
            MutedOutput muted;
            owned = std::make_unique<EntityManager>();
        }
        // The old tempo is put back by the destructor, so checking a file while the editor has a
        // level open does not change that level's beat.
        saved = EntityManager::instance->tempo;
        EntityManager::instance->tempo = tempo;
    }
    ~TempoForReading() {
        if (EntityManager::instance) {
            EntityManager::instance->tempo = saved;
        }
        MutedOutput muted;
        // Released here and not left to the member's own destruction, which would come after the
        // mute has ended and let the manager's messages through.
        owned.reset();
    }
    // A copy would put the tempo back a second time, so copying is ruled out.
    TempoForReading(const TempoForReading&) = delete;
    TempoForReading& operator=(const TempoForReading&) = delete;

private:
    // Stays null when a manager already existed; that one belongs to someone else and is left in
    // place.
    std::unique_ptr<EntityManager> owned;
    int saved = 0;
};

} // namespace

ResourceLists LoadResourceLists(std::ostream& report) {
    ResourceLists lists;
    // Textures name their file in an attribute of its own, while the sound lists below leave
    // fileKey out because a sound's name is its file name.
    lists.haveTextures =
        ReadList(lists.texturePath, "TextureName", lists.textures, report, &lists.textureFiles, "Filename");
    lists.haveMusic = ReadList(lists.musicPath, "AudioName", lists.music, report, &lists.musicFiles);
    lists.haveEffects = ReadList(lists.effectPath, "AudioName", lists.effects, report, &lists.effectFiles);
    return lists;
}

LevelRole RoleForPath(const std::string& path) {
    LevelRole role;
    const std::filesystem::path file(path);
    // Only the folder directly above the file counts: "Archetype/Cat.xml" is an archetype file,
    // "Archetype/Old/Cat.xml" is not.
    role.archetypes = file.parent_path().filename() == "Archetype";
    // A file outside the level table keeps the role's defaults, so what it needs is then judged by
    // the components it contains.
    if (const LevelInfo* info = FindLevelInfoForFile(path)) {
        role.playable =
            info->level == level::kCity || info->level == level::kCarnival || info->level == level::kGold;
        role.mainMenu = info->level == level::kMainMenu;
        role.levelSelection = info->level == level::kLevelSelection;
        // The end screen needs the pause menu too, although it is not a playable level.
        role.pauseMenu = role.playable || info->level == level::kEndScreen;
        // An entry without a tempo of its own leaves the role's default in force.
        if (info->tempo != 0) {
            role.tempo = info->tempo;
        }
    }
    return role;
}

std::vector<LevelFinding> CheckLevelText(const std::string& text, const LevelRole& role,
                                         const ResourceLists& lists) {
    tinyxml2::XMLDocument document;
    // Broken XML gives this one finding and nothing else, since a half-read tree would bring
    // misleading ones.
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        return {{"(file)", std::string("cannot read the XML: ") + document.ErrorStr()}};
    }
    // Has to be in place before Run, which reads the hazards with the current tempo, and stays
    // until the checker is done. The document is declared first so that it outlives the checker's
    // pointers into it.
    TempoForReading tempo(role.tempo);
    Checker checker(role, lists);
    return checker.Run(document);
}

std::vector<LevelFinding> CheckLevelFile(const std::string& path, const ResourceLists& lists) {
    // The level loader's own check: a pipe or a device never blocks the checker, and the
    // finding says why the file cannot be read.
    std::string text;
    std::string problem;
    if (!files::ReadText(path, files::kMostTextBytes, text, problem)) {
        return {{"(file)", "cannot read the file: " + problem}};
    }
    // A result of 0 means no such element; any other value is its line. The test works on the raw
    // text, before the parser sees it.
    if (const int line = level::ElementWithTooManyAttributes(text)) {
        return {{"(file)", "cannot read the file: an element on line " + std::to_string(line) +
                               " has more than " + std::to_string(level::kMostAttributes) + " attributes"}};
    }
    return CheckLevelText(text, RoleForPath(path), lists);
}

std::vector<std::pair<std::string, LevelFinding>> CheckListedFiles(const ResourceLists& lists) {
    std::vector<std::pair<std::string, LevelFinding>> findings;
    // The sounds decode on worker threads, as at start-up, while the images are decoded here.
    std::vector<std::string> sounds;
    // Music first, then effects, gathered into one list so that a single decoder can work on both.
    for (const auto* entries : {&lists.musicFiles, &lists.effectFiles}) {
        for (const auto& [name, file] : *entries) {
            sounds.push_back(file);
        }
    }
    SoundDecoder decoder(sounds);
    for (const auto& [name, file] : lists.textureFiles) {
        std::vector<unsigned char> bytes;
        std::string error;
        // Created anew for each file, so its empty pixels reliably mean that this file failed and
        // not that an earlier one succeeded.
        DecodedImage image;
        if (!files::ReadBytes(file, kMaxImageFileBytes, bytes, error)) {
            error = "cannot read the file: " + error;
        } else {
            DecodePng(bytes.data(), bytes.size(), kCheckedTextureSide, image, error);
        }
        // Empty pixels mark both kinds of failure, an unreadable file and a picture that does not
        // decode, and error already holds the text for either.
        if (image.rgba.empty()) {
            findings.push_back({lists.texturePath, {name, "cannot decode \"" + file + "\": " + error}});
        }
    }
    const auto checkSounds = [&](const std::string& listPath,
                                 const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [name, file] : entries) {
            DecodedSound decoded;
            // Take gives the decoder's result for this file; a finding is added only when a result
            // is handed over and carries an error.
            if (decoder.Take(file, decoded) && !decoded.error.empty()) {
                findings.push_back({listPath, {name, "cannot decode \"" + file + "\": " + decoded.error}});
            }
        }
    };
    checkSounds(lists.musicPath, lists.musicFiles);
    checkSounds(lists.effectPath, lists.effectFiles);
    return findings;
}

int CheckLevelFiles(const std::vector<std::string>& paths, std::ostream& out) {
    // A list that cannot be read prints its own line here but is not counted in total, so by
    // itself it does not change the exit status.
    const ResourceLists lists = LoadResourceLists(out);
    size_t total = 0;
    // The listed pictures and sounds are checked once per run, before the levels, however many
    // level files are given.
    for (const auto& [list, finding] : CheckListedFiles(lists)) {
        out << files::Printable(list) << ": " << files::Printable(finding.entity) << ": "
            << files::Printable(finding.text) << "\n";
        ++total;
    }
    for (const std::string& path : paths) {
        for (const LevelFinding& finding : CheckLevelFile(path, lists)) {
            // Names and values come from the file: its control bytes never reach the terminal.
            out << files::Printable(path) << ": " << files::Printable(finding.entity) << ": "
                << files::Printable(finding.text) << "\n";
            ++total;
        }
    }
    if (total == 0) {
        out << "Checked " << paths.size() << (paths.size() == 1 ? " file" : " files") << ": no findings\n";
    }
    out.flush();
    // Any finding makes the status 1, so a script can rely on the exit code without reading the
    // text.
    return total == 0 ? 0 : 1;
}
