// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Editor.h"

#include "audio/AudioSystem.h"
#include "audio/SoundLibrary.h"
#include "editor/BeatTimeline.h"
#include "editor/InspectorWidgets.h"
#include "editor/LevelWriter.h"
#include "engine/Engine.h"
#include "engine/FileCheck.h"
#include "engine/Message.h"
#include "entities/ComponentPrototypes.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/LevelParts.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/DebugDrawList.h"
#include "graphics/GlLoader.h"
#include "graphics/Graphics.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"
#include "physics/AABB.h"
#include "physics/CollisionManager.h"

#include <imgui.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

const std::vector<FileFilter> kLevelFilters = {{"XML Files", "*.xml"}, {"Any File", "*.*"}};

void PrintChosen(const std::string& path) {
    std::cout << "You chose the file \"" << path << "\"" << std::endl;
}

void PrintCancelled() {
    std::cout << "You cancelled." << std::endl;
}

bool Contains(const std::vector<std::unique_ptr<Entity>>& list, const Entity* entity) {
    return std::any_of(list.begin(), list.end(), [entity](const auto& each) { return each.get() == entity; });
}

// Archetype children are owned by their archetypes, so they are looked for there too.
bool IsArchetype(const std::vector<std::unique_ptr<Entity>>& archetypes, const Entity* entity) {
    for (const auto& archetype : archetypes) {
        if (archetype.get() == entity || Contains(archetype->ownedChildren, entity)) {
            return true;
        }
        for (const auto& child : archetype->ownedChildren) {
            if (IsArchetype(child->ownedChildren, entity)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::unique_ptr<EditorHooks> MakeEditor() {
    return std::make_unique<Editor>();
}

Editor::Editor() {
    instance = this;
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    io = &ImGui::GetIO();
    // Level requests from menus and the player clear the selection through this hook.
    LevelManager::clearEditorSelection = [this]() { selectedEntity = nullptr; };
    EntityHooks hooks;
    // A level read from its file is authored as the file says: edits of an earlier level, or
    // of this one before it was read again, are not carried into it.
    hooks.levelParsing = [this]() {
        fileArchetypes.clear();
        authoredLevel.reset();
        authoredCamera.reset();
        levelTempoEdited = levelOffsetEdited = false;
        undoHistory.Clear();
        cameraOnReturn.reset();
    };
    EntityManager::SetHooks(this, std::move(hooks));
}

Editor::~Editor() {
    LevelManager::clearEditorSelection = nullptr;
    EntityManager::RemoveHooks(this);
    if (deviceReady) {
        gui::DestroyDeviceObjects(device);
    }
    if (frameOpen) {
        ImGui::EndFrame();
    }
    // The settings are written on every exit once the GUI has run, as the library itself would.
    if (initialized && ImGui::GetFrameCount() > 0) {
        gui::SaveSettings(settingsFile);
    }
    ImGui::DestroyContext(context);
    if (instance == this) {
        instance = nullptr;
    }
}

void Editor::AnnounceState() {
    MessageEditorOn message(enabled);
    BroadcastMessage(message);
}

void Editor::RebuildKeepingView() {
    EntityManager* entities = EntityManager::instance;
    if (!entities || !authoredLevel || entities->IsWalking()) {
        return;
    }
    Transform* camera = cameraEntity ? cameraEntity->FindTransform() : nullptr;
    const std::optional<Vector3> view = camera ? std::optional<Vector3>(camera->position) : std::nullopt;
    // The offset came from the level table or the file when the level was loaded; the rebuilt
    // camera would start from its default.
    const CameraComponent* lens = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr;
    const bool keepOffset = lens != nullptr;
    const Vector3 offset = lens ? Vector3(lens->offsetX, lens->offsetY, lens->offsetZ) : Vector3();
    const Entity* selected = selectedEntity;
    const int selectedId = selected ? selected->id : 0;
    const std::string selectedName = selected ? selected->name : std::string();
    // Every pointer into the old world goes before it does.
    selectedEntity = createdEntity = dragSource = snapshotParent = cameraEntity = nullptr;
    dragging = false;
    if (!entities->RebuildLevel(*authoredLevel)) {
        cameraEntity = entities->FindByName("CAMERA");
        return;
    }
    cameraEntity = entities->FindByName("CAMERA");
    authoredCamera.reset();
    if (auto* rebuiltLens = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr;
        rebuiltLens && keepOffset) {
        rebuiltLens->offsetX = offset.x;
        rebuiltLens->offsetY = offset.y;
        rebuiltLens->offsetZ = offset.z;
    }
    if (Transform* rebuilt = cameraEntity ? cameraEntity->FindTransform() : nullptr) {
        authoredCamera = rebuilt->position;
        viewCameraAtSwitchOn = view ? *view : rebuilt->position;
        rebuilt->position = viewCameraAtSwitchOn;
    }
    // The same level gives the same IDs: the selection is found again.
    if (selected) {
        for (const auto& entity : entities->entities) {
            if (entity->id == selectedId && entity->name == selectedName) {
                selectedEntity = entity.get();
                break;
            }
        }
    }
}

void Editor::SwitchOn() {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return;
    }
    // The first time on for a level read from its file, the file as read is the authored level.
    if (!authoredLevel) {
        authoredLevel = entities->loadedText;
    }
    tempoAtSwitchOn = entities->tempo;
    // Back from a play started here: the view where the designer left it, not where play went.
    if (Transform* camera = cameraEntity && cameraOnReturn ? cameraEntity->FindTransform() : nullptr) {
        camera->position = *cameraOnReturn;
    }
    cameraOnReturn.reset();
    RebuildKeepingView();
}

void Editor::SwitchOff() {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return;
    }
    FinishUndoStep();
    // The edited world is the level from now on, for the next switch-on and for saving. A world
    // that never came from a file (a tool's, a test's) is left to its maker. A level read while
    // the editor was on (New, Open) has no authored text yet, but its edits count all the same.
    if (authoredLevel || entities->loadedText) {
        authoredLevel = AuthoredText();
    }
    // Play may end in a crash: the edits are kept aside before it starts.
    autosave.WriteIfEdited(*this);
    // The beat-driven components time their slots by the tempo they started with.
    if (entities->tempo != tempoAtSwitchOn) {
        RebuildKeepingView();
    }
    authoredCamera.reset();
}

void Editor::LevelOpened() {
    // The levelParsing hook has let go of the old authored level; this one is the file as read.
    if (LevelManager::instance) {
        LevelManager::instance->EndStartUp();
    }
}

LevelSettings Editor::CurrentSettings() const {
    LevelSettings settings;
    const EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return settings;
    }
    const LevelSettings& file = entities->fileSettings;
    const LevelInfo* info =
        LevelManager::instance ? FindLevelInfo(LevelManager::instance->levelNumber) : nullptr;
    const bool tabled = info && info->file && entities->currentLevelFile == info->file;
    // Written when the level has them: from its file, its table entry or the designer. A level
    // with none keeps the rule it would be played by.
    if (file.tempo || levelTempoEdited || (tabled && info->tempo != 0)) {
        settings.tempo = entities->tempo;
    }
    const CameraComponent* camera = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr;
    if (camera && (file.cameraOffset || levelOffsetEdited || (tabled && info->hasCameraOffset))) {
        settings.cameraOffset = Vector3(camera->offsetX, camera->offsetY, camera->offsetZ);
    }
    return settings;
}

std::string Editor::AuthoredText() {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return {};
    }
    // What the editor itself does to components (the player's weight is taken while it is on)
    // is not the designer's: they are written as they are in play.
    if (enabled) {
        MessageEditorOn off(false);
        entities->SendMessage(off);
    }
    // The view follows play; the file keeps the authored camera, moved only by the designer.
    Transform* camera = cameraEntity ? cameraEntity->FindTransform() : nullptr;
    const Vector3 view = camera ? camera->position : Vector3();
    if (camera && authoredCamera) {
        camera->position = *authoredCamera + (view - viewCameraAtSwitchOn);
    }
    tinyxml2::XMLDocument document;
    bool settingsWritten = false;
    for (const auto& entity : entities->entities) {
        if (entity->parent || entity->dead) {
            continue;
        }
        tinyxml2::XMLElement* object = level_writer::WriteEntity(document, *entity);
        document.InsertEndChild(object);
        // The first "CAMERA" is the one the level's music and offset belong to.
        if (!settingsWritten && entity->name == "CAMERA") {
            level::WriteSettings(object, CurrentSettings());
            settingsWritten = true;
        }
    }
    if (camera) {
        camera->position = view;
    }
    if (enabled) {
        MessageEditorOn on(true);
        entities->SendMessage(on);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The printer's size counts the closing zero.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

void Editor::DrawLevelSettings() {
    EntityManager* entities = EntityManager::instance;
    if (!entities || !inspector::Section("Level")) {
        return;
    }
    int tempo = entities->tempo;
    if (inspector::IntBox("Tempo:\t", "##Tempo", tempo, 1, 10) && tempo > 0) {
        entities->tempo = tempo;
        levelTempoEdited = true;
    }
    if (auto* camera = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr) {
        Vector3 offset(camera->offsetX, camera->offsetY, camera->offsetZ);
        if (inspector::Float3Box("Camera offset:", "##CameraOffset", offset)) {
            camera->offsetX = offset.x;
            camera->offsetY = offset.y;
            camera->offsetZ = offset.z;
            levelOffsetEdited = true;
        }
    }
}

void Editor::Initialize() {
    AnnounceState();
    gui::ConfigureContext(*io, ImGui::GetStyle());
    gui::LoadSettings(settingsFile);
    if (GlLoaded()) {
        gui::CreateDeviceObjects(device, *io);
        deviceReady = true;
    }
    if (EntityManager* entities = EntityManager::instance) {
        cameraEntity = entities->FindByName("CAMERA");
        selectedEntity = entities->FindByName("PLAYER");
    }
    LoadArchetypes();
    io->MouseDrawCursor = true;
    initialized = true;
}

void Editor::SetDisplaySize(int width, int height) {
    io->DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void Editor::OnCharacter(uint16_t character) {
    if (character == 16) {
        enabled = !enabled;
        if (enabled) {
            SwitchOn();
        }
        AnnounceState();
        if (enabled) {
            LoadArchetypes();
        } else {
            SwitchOff();
        }
    }
    // Ctrl plus a letter arrives as its control character with the modifier of the moment it
    // was pressed; a tap quicker than a frame is gone from the key flags by the next frame, so
    // the shortcut letters remember it until then. Repeats of a key already acted on do not.
    if (character >= 1 && character <= 26) {
        const int key = 'A' + character - 1;
        if (!consumed[key] && !NoteHistoryTap(key)) {
            tapped[key] = true;
        }
    }
    if (character != 0) {
        io->AddInputCharacterUTF16(character);
    }
}

void Editor::SetKeyDown(int virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey >= static_cast<int>(std::size(io->KeysDown))) {
        return;
    }
    if (!down) {
        consumed[virtualKey] = false;
    } else if (consumed[virtualKey]) {
        // The key's repeats while it stays held after a shortcut fired.
        return;
    }
    io->KeysDown[virtualKey] = down;
}

void Editor::SampleStatistics(float dt) {
    PerformanceStats::Readings readings;
    if (Graphics* graphics = Graphics::instance) {
        readings.drawTime = graphics->drawTime;
        readings.spritesDrawn = graphics->spritesDrawn;
    }
    if (EntityManager::instance) {
        readings.entityTime = EntityManager::instance->updateTime;
    }
    if (CollisionManager::instance) {
        readings.collisionTime = CollisionManager::instance->updateTime;
    }
    stats.Sample(dt, readings);
}

void Editor::ForgetStalePointers() {
    // A level switch deletes the old level and every archetype; nothing here may point into them.
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        selectedEntity = createdEntity = selectedArchetype = dragSource = cameraEntity = snapshotParent =
            nullptr;
        return;
    }
    const auto live = [entities](const Entity* entity) {
        return Contains(entities->entities, entity) ||
               std::any_of(entities->pending.begin(), entities->pending.end(),
                           [entity](const auto& each) { return each.get() == entity; });
    };
    // A level that is only parsed (the splash screen, the gold level's second part) never
    // tells the editor its camera; the old one is gone with the old level.
    if (cameraEntity && !live(cameraEntity)) {
        cameraEntity = entities->FindByName("CAMERA");
    }
    if (selectedEntity && !live(selectedEntity)) {
        selectedEntity = nullptr;
    }
    if (createdEntity && !live(createdEntity)) {
        createdEntity = nullptr;
    }
    if (dragSource && !live(dragSource)) {
        dragSource = nullptr;
        dragging = false;
    }
    if (snapshotParent && !live(snapshotParent)) {
        snapshotParent = nullptr;
    }
    if (selectedArchetype && !IsArchetype(entities->archetypes, selectedArchetype)) {
        selectedArchetype = nullptr;
    }
}

void Editor::Frame(float dt) {
    // A renderer that found no GL context never initialised the editor: there is no font to draw with.
    if (!initialized) {
        return;
    }
    if (frameOpen) {
        // The last frame was never drawn (no GL yet): close it so the library can start another.
        ImGui::EndFrame();
        frameOpen = false;
    }
    ForgetStalePointers();
    SampleStatistics(dt);
    // The wheel goes in before the frame starts: the library takes it there and clears it at the
    // frame's end.
    FeedWheel();
    gui::NewFrame(*io);
    frameOpen = true;
    OpenUndoStep();
    SceneInput();
    Shortcuts();
    PasteAndRestore();

    const float width = io->DisplaySize.x;
    const float height = io->DisplaySize.y;
    DrawMainMenuBar();
    if (entityListOpen) {
        DrawEntityList();
    }
    if (archetypeListOpen) {
        DrawArchetypeList();
    }
    if (inspectorOpen) {
        DrawInspector();
    }
    if (performanceOpen) {
        stats.Draw(width, height, performanceOpen);
    }
    if (beatTimelineOpen) {
        beat_timeline::Draw(*this, beatTimelineOpen);
    }
    dialog.Draw();
    DrawSaveError();
    DrawImportError();
    CloseUndoStep();
    autosave.Frame(*this);
}

void Editor::Render() {
    if (!frameOpen) {
        return;
    }
    ImGui::Render();
    frameOpen = false;
    if (io->WantSaveIniSettings) {
        gui::SaveSettings(settingsFile);
        io->WantSaveIniSettings = false;
    }
    if (deviceReady) {
        gui::RenderDrawData(device, ImGui::GetDrawData());
    }
}

bool Editor::LevelKeysFree() const {
    return !io->WantCaptureKeyboard && !io->WantTextInput && !dialog.IsOpen() && !autosave.Asking();
}

void Editor::Shortcuts() {
    const struct {
        int key;
        void (Editor::*action)();
    } shortcuts[] = {{'S', &Editor::QuickSave}, {'O', &Editor::OpenLevel}, {'N', &Editor::NewLevel}};
    if (!LevelKeysFree()) {
        // A field or a dialog has the keyboard: the letters are its, and a tap is not kept
        // to fire once the field lets go.
        for (const auto& shortcut : shortcuts) {
            tapped[shortcut.key] = false;
        }
        return;
    }
    for (const auto& shortcut : shortcuts) {
        if (TakeCtrlPress(shortcut.key)) {
            (this->*shortcut.action)();
        }
    }
}

bool Editor::TakeCtrlPress(int key) {
    const bool pressed = (io->KeyCtrl && io->KeysDown[key]) || tapped[key];
    tapped[key] = false;
    if (!pressed) {
        return false;
    }
    // A key still held stays ignored until its release; a tap already released does not.
    consumed[key] = io->KeysDown[key];
    io->KeysDown[key] = false;
    return true;
}

void Editor::DrawMainMenuBar() {
    if (!ImGui::BeginMainMenuBar()) {
        return;
    }
    if (ImGui::BeginMenu("File")) {
        if (ImGui::MenuItem("New", "Ctrl+N")) {
            NewLevel();
        }
        if (ImGui::MenuItem("Open", "Ctrl+O")) {
            OpenLevel();
        }
        // The shortcut shown is the quick save's; the item asks for a name.
        if (ImGui::MenuItem("Save As..", "Ctrl+S")) {
            SaveLevelAs();
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Quit")) {
            Quit();
        }
        ImGui::EndMenu();
    }
    DrawEditMenu();
    if (ImGui::BeginMenu("View")) {
        ImGui::MenuItem(beat_timeline::kWindowTitle, nullptr, &beatTimelineOpen);
        ImGui::EndMenu();
    }
    // The menu and its item are told to the window observer, so a tool can work them by mouse.
    const bool createOpen = ImGui::BeginMenu("Create");
    inspector::SpotWindow("Menu", "Create");
    if (createOpen) {
        const bool create = ImGui::MenuItem("Create Entity");
        inspector::SpotWindow("Menu", "Create Entity");
        if (create) {
            CreateEntity();
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Import")) {
        if (ImGui::MenuItem("Import Texture")) {
            ImportTexture();
        }
        if (ImGui::MenuItem("Import Audio")) {
            ImportAudio();
        }
        if (ImGui::MenuItem("Import SFX")) {
            ImportSFX();
        }
        ImGui::EndMenu();
    }
    DrawSnapSetting();
    ImGui::EndMainMenuBar();
}

void Editor::DrawSaveError() {
    if (saveError.empty()) {
        return;
    }
    const ImVec2 display = io->DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    ImGui::Begin("Save failed", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(saveError.c_str());
    if (ImGui::Button("OK")) {
        saveError.clear();
    }
    ImGui::End();
}

// Why an import was refused, until OK; the same window as a failed save's.
void Editor::DrawImportError() {
    if (importError.empty()) {
        return;
    }
    const ImVec2 display = io->DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    ImGui::Begin("Import failed", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(importError.c_str());
    if (ImGui::Button("OK")) {
        importError.clear();
    }
    ImGui::End();
}

void Editor::ClearLevelLists(bool debugShapesToo) {
    if (Graphics::instance) {
        Graphics::instance->sprites.clear();
    }
    if (CollisionManager::instance) {
        CollisionManager::instance->boxes.clear();
    }
    if (AudioSystem::instance) {
        AudioSystem::instance->ClearActiveMusic();
    }
    if (debugShapesToo && DebugDrawList::instance) {
        DebugDrawList::instance->shapes.clear();
    }
}

void Editor::SelectFirstEntity() {
    EntityManager* entities = EntityManager::instance;
    if (entities && !entities->entities.empty()) {
        selectedEntity = entities->entities.front().get();
    }
}

void Editor::Quit() {
    if (!autosave.MayDrop(*this, Autosave::Action::Quit)) {
        return;
    }
    Message quit(MSG_QUIT);
    BroadcastMessage(quit);
}

void Editor::NewLevel() {
    EntityManager* entities = EntityManager::instance;
    if (!entities || !autosave.MayDrop(*this, Autosave::Action::New)) {
        return;
    }
    ClearLevelLists(false);
    selectedEntity = nullptr;
    entities->LoadLevel(kNewLevelFile);
    LevelOpened();
    cameraEntity = entities->FindByName("CAMERA");
    AnnounceState();
    SelectFirstEntity();
    LoadArchetypes();
}

void Editor::ShowOpenDialog(const std::string& filterName, const std::string& pattern,
                            const std::string& folder, FileDialog::Chosen onChosen) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = "Open File";
    request.filters = {{filterName, pattern}, {"Any File", "*.*"}};
    request.folder = folder;
    dialog.Open(request, std::move(onChosen), PrintCancelled);
}

void Editor::OpenLevel() {
    if (!autosave.MayDrop(*this, Autosave::Action::Open)) {
        return;
    }
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = "Open File";
    request.filters = kLevelFilters;
    request.folder = levelFolder;
    request.places = levelPlaces;
    // Chosen or not, the editor stays on, re-selects and reloads the archetypes afterwards.
    const auto finish = [this]() {
        enabled = true;
        SelectFirstEntity();
        LoadArchetypes();
    };
    dialog.Open(
        request,
        [this, finish](const std::string& path) {
            PrintChosen(path);
            ClearLevelLists(true);
            dragging = false;
            dragSource = nullptr;
            selectedEntity = nullptr;
            if (EntityManager* entities = EntityManager::instance) {
                entities->LoadLevel(path);
                LevelOpened();
                cameraEntity = entities->FindByName("CAMERA");
            }
            AnnounceState();
            finish();
        },
        [finish]() {
            PrintCancelled();
            finish();
        });
}

void Editor::SaveLevelAs() {
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = "Save File";
    request.filters = kLevelFilters;
    request.folder = levelFolder;
    request.places = levelPlaces;
    dialog.Open(
        request,
        [this](const std::string& path) {
            PrintChosen(path);
            WriteLevel(path);
        },
        PrintCancelled);
}

std::string Editor::QuickSaveName(std::time_t when) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    // The C library's fixed form, written out so no locale can change it.
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[(local.tm_wday % 7 + 7) % 7],
                  kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, 1900 + local.tm_year);
    std::string name;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            continue;
        }
        name += *c == ':' ? '-' : *c;
    }
    return name + ".xml";
}

void Editor::QuickSave() {
    const std::string path = quickSaveFolder + "/" + QuickSaveName(std::time(nullptr));
    PrintChosen(path);
    WriteLevel(path);
}

std::string Editor::RelativeToWorkingDirectory(const std::string& path) {
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    // Only a file below the working directory loses its prefix; any other path would be cut
    // into a name that exists nowhere, so it is handed on whole.
    if (!error && path.size() > current.size() + 1 && path.compare(0, current.size(), current) == 0 &&
        path[current.size()] == '/') {
        return path.substr(current.size() + 1);
    }
    return path;
}

void Editor::ImportTexture() {
    ShowOpenDialog("PNG Files", "*.png", ".", [](const std::string& path) {
        PrintChosen(path);
        if (TextureManager::instance) {
            TextureManager::instance->AddTexture(RelativeToWorkingDirectory(path));
        }
    });
}

namespace {

// The name a list keeps for an imported file: its file name.
std::string ListedName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool Editor::SoundDecodes(const std::string& path) {
    // A sound that does not decode would be listed and then left out, with a line, at every
    // start: it is refused here, before the list is touched.
    const DecodedSound decoded = SoundLibrary::Decode(path);
    if (decoded.error.empty()) {
        return true;
    }
    const std::string refusal =
        "Editor: cannot import \"" + files::Printable(path) + "\": " + decoded.error + "; nothing added";
    std::cerr << refusal << std::endl;
    if (instance) {
        instance->importError = refusal;
    }
    return false;
}

void Editor::ImportAudio() {
    ShowOpenDialog("OGG Files", "*.ogg", "Resources/Audio", [](const std::string& path) {
        PrintChosen(path);
        AudioSystem* audio = AudioSystem::instance;
        if (!audio) {
            return;
        }
        // A second line for the same name would list the track twice.
        if (audio->FindMusic(ListedName(path))) {
            std::cout << "Audio already Loaded" << std::endl;
            return;
        }
        if (SoundDecodes(path)) {
            audio->AddMusicFile(RelativeToWorkingDirectory(path));
        }
    });
}

void Editor::ImportSFX() {
    ShowOpenDialog("OGG Files", "*.ogg", "Resources/Audio", [](const std::string& path) {
        PrintChosen(path);
        AudioSystem* audio = AudioSystem::instance;
        if (!audio) {
            return;
        }
        if (audio->FindEffect(ListedName(path))) {
            std::cout << "Audio already Loaded" << std::endl;
            return;
        }
        if (SoundDecodes(path)) {
            audio->AddEffectFile(RelativeToWorkingDirectory(path));
        }
    });
}

void Editor::CreateEntity() {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return;
    }
    auto entity = std::make_unique<Entity>();
    entity->name = "NEW ENTITY";
    const PrototypeMap& prototypes = ComponentPrototypes();
    const auto transformPrototype = prototypes.find("TransformID");
    if (transformPrototype != prototypes.end()) {
        std::unique_ptr<Component> component = transformPrototype->second->Create();
        // A new transform has scale 0: nothing to see and nothing to click. It starts as a
        // square the designer can see and pick.
        if (auto* transform = dynamic_cast<Transform*>(component.get())) {
            transform->scale = kCreatedEntitySize;
        }
        entity->AttachComponent(std::move(component));
        entity->RefreshTransform();
    }
    Entity* created = entities->Join(std::move(entity), Joining::World);
    // Created entities carry ID 0 until the level is saved and read again.
    created->id = 0;
    selectedEntity = created;
    createdEntity = created;
    Transform* transform = created->FindTransform();
    Transform* cameraTransform = cameraEntity ? cameraEntity->FindTransform() : nullptr;
    if (transform && cameraTransform) {
        transform->position = cameraTransform->position;
    }
}

void Editor::CreateSelectedArchetype() {
    EntityManager* entities = EntityManager::instance;
    if (!selectedArchetype || !entities) {
        return;
    }
    Entity* copy = entities->CloneEntity(selectedArchetype);
    Transform* transform = copy->FindTransform();
    Transform* cameraTransform = cameraEntity ? cameraEntity->FindTransform() : nullptr;
    if (transform && cameraTransform) {
        transform->position = cameraTransform->position;
    }
    AnnounceState();
}

void Editor::DrawArchetypeList() {
    EntityManager* entities = EntityManager::instance;
    const float width = io->DisplaySize.x;
    const float height = io->DisplaySize.y;
    ImGui::SetNextWindowPos(ImVec2(310.0f, 19.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width / 6.0f, 4.0f * height / 5.0f), ImGuiCond_Always);
    ImGui::Begin(" Archetype List", &archetypeListOpen);
    if (ImGui::Button("Save to file")) {
        SaveArchetypeList();
    }
    if (entities) {
        const auto row = [this](Entity* entity, bool leaf) {
            ImGuiTreeNodeFlags flags = leaf ? ImGuiTreeNodeFlags_Leaf : ImGuiTreeNodeFlags_OpenOnArrow;
            if (entity == selectedArchetype) {
                flags |= ImGuiTreeNodeFlags_Selected;
            }
            const std::string id = entity->name + "##" + std::to_string(entity->id);
            const bool open = ImGui::TreeNodeEx(id.c_str(), flags, "%s", entity->name.c_str());
            inspector::SpotWindow(" Archetype List", entity->name.c_str());
            if (ImGui::IsItemClicked()) {
                selectedArchetype = entity;
            }
            return open;
        };
        for (size_t i = 0; i < entities->archetypes.size(); ++i) {
            Entity* archetype = entities->archetypes[i].get();
            if (archetype->parent) {
                continue;
            }
            // Archetypes share ID -1 and may share a name; the position keeps the rows apart so
            // that each can be clicked.
            ImGui::PushID(static_cast<int>(i));
            if (row(archetype, archetype->children.empty())) {
                for (Entity* child : archetype->children) {
                    if (row(child, true)) {
                        ImGui::TreePop();
                    }
                }
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
    const bool stamp = ImGui::Button("Create Selected Archetype");
    inspector::SpotWindow(" Archetype List", "Create Selected Archetype");
    if (stamp) {
        CreateSelectedArchetype();
    }
    ImGui::End();
}

void Editor::LoadArchetypes() {
    EntityManager* entities = EntityManager::instance;
    if (!entities) {
        return;
    }
    tinyxml2::XMLDocument document;
    if (level::LoadXmlFile(document, archetypeFile) != tinyxml2::XML_SUCCESS) {
        document.Clear();
    }
    if (!document.FirstChildElement()) {
        std::cerr << "Failed to load file. Objects Not Found" << std::endl;
        return;
    }
    // What the last read put in the list goes, children first as the entity manager clears them.
    auto& list = entities->archetypes;
    for (auto it = list.begin(); it != list.end();) {
        Entity* archetype = it->get();
        if (std::find(fileArchetypes.begin(), fileArchetypes.end(), archetype) == fileArchetypes.end()) {
            ++it;
            continue;
        }
        if (selectedArchetype == archetype) {
            selectedArchetype = nullptr;
        }
        while (!archetype->ownedChildren.empty()) {
            archetype->ownedChildren.pop_back();
        }
        archetype->children.clear();
        it = list.erase(it);
    }
    fileArchetypes.clear();
    const xml::ReadingFile reading(archetypeFile);
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        fileArchetypes.push_back(entities->ReadArchetype(element));
    }
}

tinyxml2::XMLElement* Editor::WriteEntity(tinyxml2::XMLDocument& document, const Entity& entity) {
    return level_writer::WriteEntity(document, entity);
}

bool Editor::Save(const std::vector<std::unique_ptr<Entity>>& list, const std::string& path) {
    std::string reason;
    if (level_writer::WriteEntities(list, path, reason)) {
        return true;
    }
    saveError = "Editor: cannot save \"" + path + "\": " + reason;
    std::cerr << saveError << std::endl;
    return false;
}

bool Editor::WriteLevel(const std::string& path) {
    if (!EntityManager::instance) {
        return false;
    }
    std::string reason;
    const std::string text = AuthoredText();
    if (files::WriteAtomically(path, text, &reason)) {
        autosave.Saved(text);
        return true;
    }
    saveError = "Editor: cannot save \"" + path + "\": " + reason;
    std::cerr << saveError << std::endl;
    return false;
}

void Editor::SaveArchetypeList() {
    // An empty list would replace every archetype of the file with nothing.
    if (EntityManager::instance && !EntityManager::instance->archetypes.empty() &&
        WriteArchetypes(archetypeFile)) {
        // All of the list is in the file now; the next read replaces all of it.
        fileArchetypes.clear();
        for (const auto& archetype : EntityManager::instance->archetypes) {
            fileArchetypes.push_back(archetype.get());
        }
    }
}

bool Editor::WriteArchetypes(const std::string& path) {
    if (!EntityManager::instance) {
        return false;
    }
    return Save(EntityManager::instance->archetypes, path);
}
