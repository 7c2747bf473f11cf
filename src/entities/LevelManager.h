// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/System.h"

#include <functional>
#include <string>

// What loading a level number means: its file, whether its entities are initialised, and the
// settings applied around the load.
struct LevelInfo {
    int level;
    const char* file;
    bool initialise;      // LoadLevel; otherwise ParseLevel only
    int tempo;            // beats per minute; 0 leaves the tempo unchanged
    bool tempoAfterParse; // set after parsing instead of before loading
    bool hasCameraOffset;
    Vector3 cameraOffset;
    int cursor; // -1 hidden after loading, +1 shown before loading, 0 unchanged
};

// The numbers of the level table that the menus, the exits and the tools lead to or look for.
namespace level {
constexpr int kSplashScreen = 1;
constexpr int kTeamLogo = 2;
constexpr int kEndScreen = 3;
constexpr int kCity = 5;
constexpr int kCarnival = 6;
constexpr int kGold = 7;
// Gold parsed only, its entities not initialised.
constexpr int kGoldParsed = 8;
constexpr int kMainMenu = 10;
constexpr int kLevelSelection = 11;
} // namespace level

// The level table entry for a number, or null for a number without a level.
const LevelInfo* FindLevelInfo(int level);

// Owns the current level number, runs the two timed start-up screens and turns level requests
// into level messages.
class LevelManager : public System {
public:
    LevelManager();
    ~LevelManager() override;

    // Carries out a pending request, then times the splash and team-logo screens.
    void Update(float dt) override;
    std::string GetName() override { return "LevelManager"; }
    // Requests the splash screen at once; the entity manager parses it now and initialises it later.
    void Initialize() override;

    // Asks for a level: it is loaded by the next Update, never inside the caller's frame step.
    // Asking for the current level reloads it from its file.
    void RequestLevel(int level);
    // A level opened some other way (the editor's New and Open) ends the start-up sequence:
    // neither a start-up screen nor the main menu it leads to replaces that level any more.
    void EndStartUp();
    // Asks for the level file now played to be loaded again from its start: through its level
    // number when the table names this file under it, else from the file itself (a level the
    // editor or the command line opened). Carried out by the next Update, like a request.
    void RequestReload(const std::string& levelFile);

    int levelNumber = 0;
    bool changeRequest = false;
    // Music section, written by transitions; a level change does not reset it.
    int currentSection = 0;
    float splashTime = 3.0f;
    float logoTime = 3.0f;
    float timer = 0.0f;
    // The team logo's request for the main menu is waiting for the next Update.
    bool startUpRequest = false;
    // A file to load again on the next Update; empty when none is asked for.
    std::string reloadFile;

    // Set by the editor while it exists: clears its selected entity. Every level request calls
    // it, so menus and the player reach the editor without knowing it.
    static std::function<void()> clearEditorSelection;

    static LevelManager* instance;
};
