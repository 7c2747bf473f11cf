// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The names the game's lists offer: what sprites, effects and music may name.
struct ResourceLists {
    std::set<std::string> textures;
    std::set<std::string> music;
    std::set<std::string> effects;
    // False when a list could not be read; its checks are then skipped.
    bool haveTextures = false;
    bool haveMusic = false;
    bool haveEffects = false;
    // Where the lists are read from, and each entry's name with the file it names.
    std::string texturePath = "Resources/Images/TextureList.xml";
    std::string musicPath = "Resources/Audio/AudioList.xml";
    std::string effectPath = "Resources/Audio/SFXList.xml";
    std::vector<std::pair<std::string, std::string>> textureFiles;
    std::vector<std::pair<std::string, std::string>> musicFiles;
    std::vector<std::pair<std::string, std::string>> effectFiles;
};

// Reads Resources/Images/TextureList.xml, Resources/Audio/AudioList.xml and SFXList.xml; a list
// that cannot be read is reported on the stream and left out.
ResourceLists LoadResourceLists(std::ostream& report);

// One fact the game would leave unhandled or silently ignore, about one entity.
struct LevelFinding {
    std::string entity; // the entity's name, or "(entity N)" for one without a name
    std::string text;
};

// What a file is, which decides the checks that apply to it.
struct LevelRole {
    bool archetypes = false; // a list of entities to stamp: no level-wide requirements
    bool playable = false;   // needs a player
    bool mainMenu = false;
    bool levelSelection = false;
    bool pauseMenu = false; // the playable levels and the end screen carry the pause menu
    int tempo = 120;        // the tempo the file is played at, for the hazards' reading
};

// The role of a file by its path: the level table's files, and files in an "Archetype" folder.
LevelRole RoleForPath(const std::string& path);

// Checks one file's XML text. A file that is not XML gives one finding.
std::vector<LevelFinding> CheckLevelText(const std::string& text, const LevelRole& role,
                                         const ResourceLists& lists);
std::vector<LevelFinding> CheckLevelFile(const std::string& path, const ResourceLists& lists);

// Decodes every file the lists name, as the game would at start-up: one finding (the list's path
// with an entry's name and what the decoder said) per file that does not decode.
std::vector<std::pair<std::string, LevelFinding>> CheckListedFiles(const ResourceLists& lists);

// `briska --check`: one line per finding, "FILE: ENTITY: what"; 0 when nothing was found, else 1.
int CheckLevelFiles(const std::vector<std::string>& paths, std::ostream& out);
