// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioTestWorld.h"

#include "engine/Engine.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "platform/WindowsSystem.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>

using test::AudioTestWorld;

namespace {

// Checks that an audio component reads and writes its XML, finds its sound by filename, enters or
// leaves the audio system's list of active music, and becomes active when the camera's picture
// covers it. Scene tests add entities and components to an AudioTestWorld first and then call
// InitializeComponents, which fills in sound and cameraTransform. After that they move the entity,
// step Update by kFixedStep and read the component's public fields. The later tests follow the
// list of active music through destruction, cloning and rebinding, where each component must
// account for its own entries.
std::unique_ptr<AudioComponent> FromXml(const char* text) {
    tinyxml2::XMLDocument document;
    document.Parse(text);
    AudioComponent prototype;
    std::unique_ptr<Component> made = prototype.Deserialize(document.FirstChildElement());
    // release() hands the object over, so it is deleted once, through the returned pointer. The
    // static_cast checks nothing at run time and relies on this prototype's Deserialize making an
    // AudioComponent.
    return std::unique_ptr<AudioComponent>(static_cast<AudioComponent*>(made.release()));
}

// The window the active test measures against, restored afterwards.
struct WindowSize {
    WindowSize(int width, int height) {
        // The body runs after the windows member is constructed, so these sizes replace whatever
        // its constructor set.
        windows.width = width;
        windows.height = height;
    }
    WindowsSystem windows;
};

} // namespace

TEST(AudioComponentTest, ReadsAndWritesItsKeys) {
    struct Case {
        const char* xml;
        std::string filename;
        bool oneShot;
    };
    // "yes" reads as true, "FALSE" as false in capitals too, and a word that is neither, "maybe",
    // as false. With both attributes absent the default filename and false remain.
    const Case cases[] = {
        {"<Component Name=\"AudioID\" filename=\"x.ogg\" OneShot=\"yes\"/>", "x.ogg", true},
        {"<Component Name=\"AudioID\" filename=\"y.ogg\" OneShot=\"FALSE\"/>", "y.ogg", false},
        {"<Component Name=\"AudioID\" filename=\"z.ogg\" OneShot=\"maybe\"/>", "z.ogg", false},
        {"<Component Name=\"AudioID\"/>", "01.Base_Loop_96bpm.ogg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto component = FromXml(c.xml);
        EXPECT_EQ(component->filename, c.filename);
        EXPECT_EQ(component->OneShot, c.oneShot);
        EXPECT_EQ(component->type, CT_AUDIO);
        EXPECT_EQ(component->GetID(), "AudioID");
        // Reading only stores the settings; the sound is looked up later, by Initialize.
        EXPECT_EQ(component->sound, nullptr);

        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        // NewElement only allocates the element. Until it is linked into the document, Print would
        // not write it.
        document.InsertEndChild(element);
        component->Serialize(element);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        const std::string written = printer.CStr();
        // The comparison is exact, so attribute order and the final newline count. The flag is
        // written as 1 or 0 whatever spelling was read: "yes" comes back as "1" and "maybe" as
        // "0". The default filename is written out even where the input had none.
        EXPECT_EQ(written, "<Component Name=\"AudioID\" filename=\"" + c.filename + "\" OneShot=\"" +
                               (c.oneShot ? "1" : "0") + "\"/>\n");
        auto again = FromXml(written.c_str());
        EXPECT_EQ(again->filename, component->filename);
        EXPECT_EQ(again->OneShot, component->OneShot);
    }
}

TEST(AudioComponentTest, InitializeFindsTheSoundAndRegistersOnlyMusic) {
    AudioTestWorld world;
    world.audio->Initialize();
    // The camera is added before the other entity is initialized, because InitializeComponents is
    // expected to store the camera's Transform in cameraTransform.
    Entity* camera = world.AddEntity("CAMERA");
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* music = world.AddAudio(thing, "b.wav");
    AudioComponent* effect = world.AddAudio(thing, "hit.wav");
    AudioComponent* missing = world.AddAudio(thing, "lost.ogg");
    testing::internal::CaptureStdout();
    thing->InitializeComponents();
    const std::string out = testing::internal::GetCapturedStdout();

    // The whole output is compared, so the two names that are found must print nothing.
    EXPECT_EQ(out, "CANNOT FIND THE SOUND: lost.ogg\n");
    EXPECT_EQ(music->sound, world.audio->FindMusic("b.wav"));
    EXPECT_EQ(effect->sound, world.audio->FindEffect("hit.wav"));
    EXPECT_EQ(missing->sound, nullptr);
    // The effect stays out although its sound was found: the list holds components whose sound is
    // music.
    EXPECT_EQ(world.audio->activeMusicList, (std::vector<AudioComponent*>{music}));
    EXPECT_EQ(music->cameraTransform, camera->GetComponent<Transform>());

    // The missing one never plays and never reports again.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) {
        missing->Update(kFixedStep);
        world.audio->Update(kFixedStep);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Active exactly where the camera draws it: the edges of the picture on the entity's plane,
// through the camera's view and projection, about 1011 units either side of a camera in the
// 1280 x 720 window (1.58 units a pixel), not the 640 of half the window's pixels.
TEST(AudioComponentTest, IsActiveWhereTheCameraShowsIt) {
    AudioTestWorld world;
    WindowSize window(1280, 720);
    Entity* camera = world.AddEntity("CAMERA", 100.0f, 50.0f);
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* component = world.AddAudio(thing, "a.wav");
    thing->InitializeComponents();

    // Turns the middle of each window edge into a point on the plane z = 0. Pixel rows count
    // downwards while world y grows upwards, so row 0 gives the larger y: with the camera at (100,
    // 50), top is about 619 and bottom about -519, right about 1111 and left about -911.
    const float left = CameraComponent::ScreenToWorld(camera, 0.0f, 360.0f, 1280, 720, 0.0f).x;
    const float right = CameraComponent::ScreenToWorld(camera, 1280.0f, 360.0f, 1280, 720, 0.0f).x;
    const float top = CameraComponent::ScreenToWorld(camera, 640.0f, 0.0f, 1280, 720, 0.0f).y;
    const float bottom = CameraComponent::ScreenToWorld(camera, 640.0f, 720.0f, 1280, 720, 0.0f).y;
    // ASSERT stops the test here if the edges are off, since the cases below are built from them.
    // Half of 1280 pixels at 1.58 units is about 1011, half of 720 about 569.
    ASSERT_NEAR(right - 100.0f, 1011.0f, 15.0f);
    ASSERT_NEAR(100.0f - left, 1011.0f, 15.0f);
    ASSERT_NEAR(top - 50.0f, 569.0f, 10.0f);
    ASSERT_NEAR(50.0f - bottom, 569.0f, 10.0f);

    struct Case {
        float x;
        float y;
        bool active;
    };
    // Each edge is tried one unit inside and one unit outside. The point at x = 900 is 800 from
    // the camera: past 640, yet inside 1011.
    const Case cases[] = {
        {100.0f, 50.0f, true},          {900.0f, 50.0f, true},       {right - 1.0f, 50.0f, true},
        {right + 1.0f, 50.0f, false},   {left + 1.0f, 50.0f, true},  {left - 1.0f, 50.0f, false},
        {100.0f, top - 1.0f, true},     {100.0f, top + 1.0f, false}, {100.0f, bottom + 1.0f, true},
        {100.0f, bottom - 1.0f, false}, {5000.0f, 50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        thing->transform->position = Vector3{c.x, c.y, 0.0f};
        component->Update(kFixedStep);
        EXPECT_EQ(component->active, c.active);
        // OneShot overrides the position at the next Update. It is cleared again below so that the
        // next case is judged by position alone.
        component->OneShot = true;
        component->Update(kFixedStep);
        EXPECT_TRUE(component->active) << "OneShot is active anywhere";
        component->OneShot = false;
    }
}

// The picture's shape is the renderer's: a square renderer shows about 569 units either side,
// the start-up 1920 x 1080 window about 1011.
TEST(AudioComponentTest, TheScreenFollowsTheRendererWhenTheWindowChangesSize) {
    AudioTestWorld world;
    WindowSize window(1920, 1080); // the start-up size the window keeps
    Graphics graphics;
    graphics.width = 720; // the renderer learned another size
    graphics.height = 720;
    world.AddEntity("CAMERA");
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* component = world.AddAudio(thing, "a.wav");
    thing->InitializeComponents();

    struct Case {
        float x;
        float y;
        bool active;
    };
    // The point at x = 800 tells the two sizes apart: it is outside the square picture's 569 but
    // inside the 1011 that the window's shape would give. The half height is about 569 for both
    // shapes, so y = 650 is outside either way.
    const Case cases[] = {{500.0f, 0.0f, true},  {800.0f, 0.0f, false}, {0.0f, 500.0f, true},
                          {0.0f, 650.0f, false}, {0.0f, -500.0f, true}, {0.0f, -650.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        thing->transform->position = Vector3{c.x, c.y, 0.0f};
        component->Update(kFixedStep);
        EXPECT_EQ(component->active, c.active);
    }
    // Nothing is initialized again: the next Update already measures with the new size, and x =
    // 800 turns from inactive to active.
    graphics.width = 1920;
    graphics.height = 1080;
    thing->transform->position = Vector3{800.0f, 0.0f, 0.0f};
    component->Update(kFixedStep);
    EXPECT_TRUE(component->active) << "inside the wide picture";
}

TEST(AudioComponentTest, WithoutACameraOnlyOneShotIsActive) {
    AudioTestWorld world;
    WindowSize window(1280, 720);
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* component = world.AddAudio(thing, "a.wav");
    thing->InitializeComponents();
    // With no CAMERA entity the pointer stays null, and Update has to cope with that: there is no
    // picture to measure against, so only OneShot can make the component active.
    EXPECT_EQ(component->cameraTransform, nullptr);
    component->Update(kFixedStep);
    EXPECT_FALSE(component->active);
    component->OneShot = true;
    component->Update(kFixedStep);
    EXPECT_TRUE(component->active);
}

TEST(AudioComponentTest, DestructionRemovesEveryOccurrenceAndKeepsTheOrder) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    Entity* camera = world.AddEntity("CAMERA");
    AudioComponent* source = world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    // Called after the camera's component exists, because the source is the AudioComponent found
    // on the CAMERA entity.
    audio.SetMusicSource();
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* first = world.AddAudio(thing, "b.wav");
    AudioComponent* second = world.AddAudio(thing, "b.wav");
    thing->InitializeComponents();
    audio.RegisterMusic(first); // registered twice
    // Registering does not filter duplicates, so first is listed on both sides of second.
    EXPECT_EQ(audio.activeMusicList, (std::vector<AudioComponent*>{source, first, second, first}));

    thing->components[1].reset(); // "first"
    // Both entries of first are gone, and source still comes before second. The pointer first now
    // refers to a destroyed object and must not be used again.
    EXPECT_EQ(audio.activeMusicList, (std::vector<AudioComponent*>{source, second}));
    EXPECT_EQ(audio.GetMusicSource(), source);
    // The music source does not outlive its component.
    world.entities->entities.erase(world.entities->entities.begin());
    // The camera was the first entity added, so the erase destroyed it together with source. The
    // system must have dropped its pointer, and without a source the music time is 0.
    EXPECT_EQ(audio.GetMusicSource(), nullptr);
    EXPECT_EQ(audio.activeMusicList, (std::vector<AudioComponent*>{second}));
    EXPECT_FLOAT_EQ(audio.GetMusicTime(), 0.0f);
}

TEST(AudioComponentTest, CloneCopiesSettingsButGetsItsOwnSoundOnInitialize) {
    AudioTestWorld world;
    Entity* camera = world.AddEntity("CAMERA");
    (void)camera;
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* original = world.AddAudio(thing, "c.ogg", true);
    thing->InitializeComponents();
    // Set by hand, as no Update has run, so that the copied value can be seen in the clone.
    original->active = true;

    std::unique_ptr<Component> made = original->Clone();
    auto* clone = static_cast<AudioComponent*>(made.get());
    EXPECT_EQ(clone->filename, "c.ogg");
    EXPECT_TRUE(clone->OneShot);
    EXPECT_TRUE(clone->active);
    EXPECT_EQ(clone->cameraTransform, original->cameraTransform);
    // The clone has neither a sound nor an entry in the list until its own Initialize.
    EXPECT_EQ(clone->sound, nullptr);
    EXPECT_EQ(world.audio->activeMusicList.size(), 1u);
    clone->Initialize();
    EXPECT_EQ(clone->sound, original->sound);
    EXPECT_EQ(world.audio->activeMusicList.size(), 2u);
    // Both components share one sound, yet destroying the clone removes only the clone's entry.
    made.reset();
    EXPECT_EQ(world.audio->activeMusicList, (std::vector<AudioComponent*>{original}));
}

TEST(AudioComponentTest, RebindFollowsTheNewFile) {
    AudioTestWorld world;
    Entity* thing = world.AddEntity("Thing");
    AudioComponent* component = world.AddAudio(thing, "a.wav");
    thing->InitializeComponents();
    component->Rebind("hit.wav");
    EXPECT_EQ(component->sound, world.audio->FindEffect("hit.wav"));
    // Going from music to an effect must take the component off the list, or it would stay
    // registered for a track it no longer names.
    EXPECT_TRUE(world.audio->activeMusicList.empty());
    component->Rebind("b.wav");
    component->Rebind("c.ogg");
    EXPECT_EQ(component->sound, world.audio->FindMusic("c.ogg"));
    // Two music files in a row still leave one entry, so Rebind may not simply register again.
    EXPECT_EQ(world.audio->activeMusicList, (std::vector<AudioComponent*>{component}));
}

TEST(AudioComponentTest, IsRegisteredUnderItsIdString) {
    tinyxml2::XMLDocument document;
    document.Parse(
        "<Object Name=\"Thing\"><Component Name=\"AudioID\" filename=\"q.ogg\" OneShot=\"1\"/></Object>");
    EntityManager manager;
    testing::internal::CaptureStdout();
    Entity* entity = manager.CreateEntityFromXml(document.FirstChildElement());
    testing::internal::GetCapturedStdout();
    auto* component = entity->GetComponent<AudioComponent>();
    // Shows that the name AudioID alone was enough to create the right type. ASSERT also protects
    // the two reads that follow from a null pointer.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->filename, "q.ogg");
    EXPECT_TRUE(component->OneShot);
}
