// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakCycle.h"

#include "editor/Editor.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "menus/ButtonComponent.h"
#include "menus/PauseComponent.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"

#include <SDL.h>

#include <cmath>
#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
protected:
    // EOF would tell the stream that the write failed, so an EOF argument, which carries no
    // character, is answered with 0 instead; a real character is returned as it came.
    int overflow(int c) override { return c == EOF ? 0 : c; }
    // Claims all n characters as written. A smaller count would set the stream's bad bit, and
    // later output would then behave differently from a normal run.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// For key events only, since it stamps the window id through event.key. SDL_PushEvent copies the
// event into its queue, so the caller's local may go out of scope afterwards.
void Push(SDL_Event& event) {
    event.key.windowID = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    SDL_PushEvent(&event);
}

// The event starts zeroed, so repeat stays 0 and the key counts as a fresh press, not an
// auto-repeat. The modifiers have to be passed in, because a pushed event does not change SDL's
// own keyboard state.
void PushKey(SDL_Keycode code, SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    Push(event);
}

// SDL_Event is a union, so motion and button events are filled through their own members. The
// motion branch returns early; the button fields written below would overwrite its mask of held
// buttons.
void PushMouse(Uint32 type, SDL_Point p) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
        event.motion.x = p.x;
        event.motion.y = p.y;
        SDL_PushEvent(&event);
        return;
    }
    event.button.windowID = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = p.x;
    event.button.y = p.y;
    SDL_PushEvent(&event);
}

// Looks the menu up afresh on each call, as loading a level replaces the entities. Run keeps the
// result only across steps that stay in the same level, and checks it for null before use.
PauseComponent* Pause() {
    Entity* menus = EntityManager::instance->FindByName("InGameMenus");
    return menus ? menus->GetComponent<PauseComponent>() : nullptr;
}

} // namespace

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    // The second field of statm counts pages, not bytes. With 4096-byte pages the factor is 4, so
    // 2500 resident pages give 10000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer puts its own allocator in place of malloc, so glibc's figures would not
    // cover these blocks.
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc serves large requests with separate mappings, which uordblks leaves out and hblkhd
    // counts; both are needed for the total.
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

void SoakCycle::RunFrames(int count) {
    engine.RunFrames(count);
}

// Records the failure and carries on, so one round can report several problems. Run raises cycle
// before its first check, so the first round's lines begin with "cycle 1: ".
void SoakCycle::Expect(bool condition, const std::string& what) {
    if (!condition) {
        problems.push_back("cycle " + std::to_string(cycle) + ": " + what);
    }
}

// Number and file must both match, and the message gives both pairs, so a right number with the
// wrong file can be told apart from a switch that never happened.
void SoakCycle::ExpectLevel(int number, const std::string& file, const std::string& step) {
    Expect(LevelManager::instance->levelNumber == number && EntityManager::instance->currentLevelFile == file,
           step + " reached level " + std::to_string(LevelManager::instance->levelNumber) + " \"" +
               EntityManager::instance->currentLevelFile + "\", not " + std::to_string(number) + " \"" +
               file + "\"");
}

// Moves onto the button's centre, presses and lets go, a frame for each, as a player clicks.
void SoakCycle::ClickButton(const std::string& entityName) {
    Entity* entity = EntityManager::instance->FindByName(entityName);
    ButtonComponent* button = entity ? entity->GetComponent<ButtonComponent>() : nullptr;
    Entity* camera = EntityManager::instance->FindByName("CAMERA");
    // A missing button or camera is reported here and the click is skipped; the round goes on, so
    // checks that depended on this click may add problems of their own.
    Expect(button && camera, "no button " + entityName + " or no CAMERA");
    if (!button || !camera) {
        return;
    }
    // The button's centre is in world space while mouse events carry window pixels, so it goes
    // through the same camera that shows the menu.
    const Vector3 pixel = CameraComponent::WorldToScreen(camera, button->Centre(), Graphics::instance->width,
                                                         Graphics::instance->height);
    // Rounds to the nearest pixel where a plain cast would cut off: 639.6 becomes 640, not 639.
    const SDL_Point p{static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y))};
    PushMouse(SDL_MOUSEMOTION, p);
    RunFrames(1);
    PushMouse(SDL_MOUSEBUTTONDOWN, p);
    RunFrames(1);
    PushMouse(SDL_MOUSEBUTTONUP, p);
    RunFrames(1);
}

// The frame between press and release lets the game see the key held down, so each tap costs two
// frames. The parameters are plain ints because the header does not include SDL; the scancode is
// cast back here.
void SoakCycle::TapKey(int keycode, int scancode) {
    PushKey(keycode, static_cast<SDL_Scancode>(scancode), true);
    RunFrames(1);
    PushKey(keycode, static_cast<SDL_Scancode>(scancode), false);
    RunFrames(1);
}

// Ctrl+P as the keyboard sends it; the window procedure hands the editor character 16.
void SoakCycle::CtrlP() {
    // All four events are queued before a single frame runs, unlike TapKey. P carries the Ctrl
    // modifier itself, and the final release of Ctrl carries none.
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    PushKey(SDLK_p, SDL_SCANCODE_P, true, KMOD_LCTRL);
    PushKey(SDLK_p, SDL_SCANCODE_P, false, KMOD_LCTRL);
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
    RunFrames(1);
}

// Each stage starts from the level the previous one reached, so an early failure can show up again
// in later checks. Problems from earlier rounds are kept, not cleared.
void SoakCycle::Run() {
    ++cycle;
    NullBuffer nothing;
    std::streambuf* out = std::cout.rdbuf(&nothing);

    // The main menu; Down then Enter starts the first level.
    LevelManager::instance->RequestLevel(10);
    // A request is expected to have taken effect after one frame, which is why the check follows
    // directly; the same pattern is used for every level requested below.
    RunFrames(1);
    ExpectLevel(10, "Resources/Levels/MainMenu.xml", "the main menu");
    RunFrames(3);
    TapKey(SDLK_DOWN, SDL_SCANCODE_DOWN);
    TapKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    RunFrames(1);
    ExpectLevel(5, "Resources/Levels/TOLVEN - City.xml", "Start");
    RunFrames(3);

    // Paused with Escape and resumed with its button.
    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    PauseComponent* pause = Pause();
    Expect(pause && pause->active, "Escape did not pause");
    ClickButton("ResumeButton");
    // Two flags have to clear: the menu's own and the input manager's. If only the menu closed,
    // the second would still be set.
    Expect(pause && !pause->active && !InputManager::instance->paused, "Resume did not resume");
    RunFrames(2);

    // The editor on for a few frames, then off, twice: the second switch-on lists the archetypes
    // as the first did.
    size_t archetypes = 0;
    for (int round = 0; round < 2; ++round) {
        CtrlP();
        Expect(Editor::instance && Editor::instance->enabled, "Ctrl+P did not switch the editor on");
        if (round == 0) {
            // Taken right after the first switch-on as the reference. If it is 12, the second must
            // also give 12; 24 would mean the list was appended to instead of rebuilt.
            archetypes = EntityManager::instance->archetypes.size();
        } else {
            Expect(EntityManager::instance->archetypes.size() == archetypes,
                   "the archetype list went from " + std::to_string(archetypes) + " to " +
                       std::to_string(EntityManager::instance->archetypes.size()) +
                       " at the second switch-on");
        }
        RunFrames(3);
        CtrlP();
        Expect(Editor::instance && !Editor::instance->enabled, "Ctrl+P did not switch the editor off");
        RunFrames(2);
    }

    // Quit then Yes returns to the main menu. The editor rebuilt the level from its file when it
    // came on, so the pause menu is a new one.
    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    pause = Pause();
    ClickButton("QuitButton");
    // Checked before Yes is clicked, while the level that owns this menu is still loaded.
    Expect(pause && pause->confirming, "Quit did not ask");
    ClickButton("YesButton");
    RunFrames(1);
    ExpectLevel(10, "Resources/Levels/MainMenu.xml", "Quit, Yes");

    // The level selection: one card down and Select starts the second level.
    LevelManager::instance->RequestLevel(11);
    RunFrames(1);
    ExpectLevel(11, "Resources/Levels/LevelSelection.xml", "the level selection");
    RunFrames(15);
    ClickButton("UI_DownButton");
    RunFrames(2);
    ClickButton("UI_SelectLevel");
    RunFrames(1);
    ExpectLevel(6, "Resources/Levels/TOLVEN - Carnival.xml", "Select");
    RunFrames(3);

    // This level and the end screen are requested directly, without going through a menu.
    LevelManager::instance->RequestLevel(7);
    RunFrames(1);
    ExpectLevel(7, "Resources/Levels/TOLVEN-Gold.xml", "the third level");
    RunFrames(3);

    // The round ends here, so the next Run begins by leaving the end screen for the main menu, and
    // the levels are loaded anew each round.
    LevelManager::instance->RequestLevel(3);
    RunFrames(1);
    ExpectLevel(3, "Resources/Levels/EndScreen.xml", "the end screen");
    RunFrames(3);

    // Must come before nothing goes out of scope, or std::cout would be left pointing at a
    // destroyed buffer.
    std::cout.rdbuf(out);
}
