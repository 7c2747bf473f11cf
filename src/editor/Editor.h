// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/Autosave.h"
#include "editor/FileDialog.h"
#include "editor/GuiBackend.h"
#include "editor/PerformanceStats.h"
#include "editor/UndoHistory.h"
#include "engine/MathTypes.h"
#include "entities/LevelParts.h"
#include "graphics/EditorHooks.h"

#include <imgui.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImGuiIO;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class Entity;

// One widget the inspector drew this frame: the header of its section ("" for the entity's own
// rows), its identifier or button text, and where it lies in client pixels.
struct InspectorWidget {
    std::string section;
    std::string id;
    ImVec2 min;
    ImVec2 max;
};

// A created entity's transform scale: a square the designer can see and click.
inline constexpr Vector3 kCreatedEntitySize{100.0f, 100.0f, 1.0f};

// Where the editor's files live, relative to the working directory.
inline constexpr const char* kArchetypeFile = "Resources/Archetype/Archetype.xml";
inline constexpr const char* kNewLevelFile = "Resources/Levels/New.xml";
inline constexpr const char* kQuickSaveFolder = "Resources/Levels";
// The Shift key's virtual-key code, which the window procedure writes as the other keys.
inline constexpr int kVirtualShift = 0x10;

// The in-game level editor: off until Ctrl+P, then it freezes the game and draws its menu bar
// and windows over the scene every frame. The renderer owns it for its whole life.
class Editor : public EditorHooks {
public:
    Editor();
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Announces the editor as off, sets up the GUI and its GL objects, selects the player,
    // loads the archetypes and has the GUI draw its own cursor.
    void Initialize() override;
    // Sampling, the GUI frame, the shortcuts, the menu bar and the windows, in that order.
    void Frame(float dt) override;
    void Render() override;
    void SetDisplaySize(int width, int height) override;
    // 16 (Ctrl+P) switches the editor on and off; every non-zero code is typed into the GUI.
    void OnCharacter(uint16_t character) override;
    void SetKeyDown(int virtualKey, bool down) override;
    void SetCameraEntity(Entity* entity) override { cameraEntity = entity; }
    bool IsEnabled() const override { return enabled; }

    // The menu bar's and shortcuts' actions. Those with a dialog act when it is confirmed.
    void NewLevel();
    void OpenLevel();
    // File > Quit: ends the game, after asking when there are unsaved edits.
    void Quit();
    void SaveLevelAs();
    void QuickSave();
    void ImportTexture();
    void ImportAudio();
    void ImportSFX();
    // Decodes a sound about to be imported; false, with a line and the "Import failed" window,
    // when it does not decode.
    static bool SoundDecodes(const std::string& path);
    void CreateEntity();
    // Stamps a live copy of the selected archetype at the camera.
    void CreateSelectedArchetype();

    // Scene editing: pan with Ctrl and the middle button, pick with a left click outside the
    // editor's windows, move (key 1) or scale (key 3) the selected entity while dragging.
    void SceneInput();
    // Ctrl+V pastes a live copy of the snapshot at the camera; Ctrl+Z puts the snapshot back in
    // place of the selected entity.
    void PasteAndRestore();
    // The "Entity List" window: the whole hierarchy, each row with its entity's ID, filtered by a
    // typed name, scrolled by the wheel; drag-and-drop re-parenting.
    void DrawEntityList();
    // Copies the entity into the snapshot, made first when there is none, and remembers its
    // parent so that a restore puts it back under it.
    void TakeSnapshot(const Entity& entity);

    // The "Entity Inspector" window of the selected entity: its name, parent, archetype and
    // remove buttons, one section per component and the add-component pop-up.
    void DrawInspector();
    // What the inspector's widgets do, each on the selected entity.
    void RenameSelected(const std::string& name);
    // The first entity with that ID becomes the parent, or none; the entity itself or one of
    // its descendants is refused.
    void SetParentById(int id);
    void SaveSelectedAsArchetype();
    // The inspector's "Level" section: the level's tempo and camera offset.
    void DrawLevelSettings();
    // Marks the entity and its whole subtree dead and clears the selection.
    void RemoveSelectedEntity();
    // Every registered ID string except "TransformID", in the registry's order.
    static std::vector<std::string> AddableComponentIds();
    void AddComponentToSelected(const std::string& id);
    // A rotation typed in degrees, brought towards [0, 360) by one correction.
    static float WrapDegrees(float degrees);

    // Edit > Undo (Ctrl+U) and Redo (Ctrl+Shift+Z, Ctrl+Y): the level as it was before the
    // last edit, or again after it; the view and the selection stay.
    void UndoEdit();
    void RedoEdit();
    // Edit > Play From Here (F5): the player on the nearest ground below the camera (above when
    // there is none below) and the editor off; on again, the authored level with the camera here.
    void PlayFromHere();
    // The top of the nearest solid box under the point (or over it, when none is under); none
    // when no box spans its x.
    std::optional<float> GroundTopUnder(float x, float y) const;

    // Appends every archetype of the archetype file to the entity manager's archetypes, in place of
    // those an earlier read of the file put there (so each switch-on lists the file once, and
    // "Save to file" never writes it doubled); archetypes made in the inspector and not saved stay.
    void LoadArchetypes();
    // The level as authored to the path: every top-level live entity with the level's tempo and
    // camera offset, as play would start from it (see AuthoredText). False (with the reason on
    // standard error and in the editor) when it cannot be written.
    bool WriteLevel(const std::string& path);
    // The level the designer has made, as level-file text: the live world while the editor is
    // on (rebuilt from the authored snapshot when it came on, plus every edit since), written as
    // play would start from it: components hear the editor as off while they are written, and
    // the camera stands where it was authored, moved by what the designer moved it.
    std::string AuthoredText();
    // The level's settings as a saved file carries them: the tempo, and the camera offset of the
    // "CAMERA" entity's camera.
    LevelSettings CurrentSettings() const;
    bool WriteArchetypes(const std::string& path);
    // "Save to file": the archetype list to the archetype file, unless the list is empty.
    void SaveArchetypeList();
    tinyxml2::XMLElement* WriteEntity(tinyxml2::XMLDocument& document, const Entity& entity);

    // The quick save's file name for a moment in local time: the 24-character date of the C
    // library ("Sun Dec 20 11:16:19 2026") with ":" made "-", and ".xml".
    static std::string QuickSaveName(std::time_t when);
    // The path of a chosen file relative to the working directory, when it lies below it.
    static std::string RelativeToWorkingDirectory(const std::string& path);

    ImGuiIO* io = nullptr;
    GuiDeviceObjects device;
    Entity* selectedEntity = nullptr;
    Entity* createdEntity = nullptr;
    std::unique_ptr<Entity> snapshot;
    // The parent the snapshot's entity had when it was taken, while that parent lives.
    Entity* snapshotParent = nullptr;
    // The authored level: the level-file text the editor edits and play starts from. Taken from
    // the file as loaded; replaced by the edited world each time the editor goes off. When the
    // editor comes on, the world is rebuilt from it (see SwitchOn). Empty for a world that never
    // came from a file. Undo, redo or autosave can keep copies of it.
    std::optional<std::string> authoredLevel;
    // The designer set the level's tempo or camera offset in the inspector: a save writes it
    // even for a level whose file and table entry have none.
    bool levelTempoEdited = false;
    bool levelOffsetEdited = false;
    Entity* selectedArchetype = nullptr;
    // The archetypes that are in the archetype file as last read or written; forgotten when a
    // level is parsed, which deletes every archetype.
    std::vector<const Entity*> fileArchetypes;
    bool dragging = false;
    Entity* dragSource = nullptr;
    PerformanceStats stats;
    Entity* cameraEntity = nullptr;
    bool enabled = false;
    // The grid moves and scales in the game view snap to, in world units; 0 for none. Shift held
    // during a drag leaves it free.
    float snapGrid = 0.0f;
    // The entity list shows only the entities whose name holds this (any case), with their parents.
    std::string entityFilter;
    // The level's text before each edit since it was loaded; see EditorUndo.cpp.
    UndoHistory undoHistory;

    // Where the Open and Save As dialogs start; the command line may point it elsewhere.
    std::string levelFolder = kQuickSaveFolder;
    std::string archetypeFile = kArchetypeFile;
    std::string quickSaveFolder = kQuickSaveFolder;
    // Folders the Open and Save As dialogs list at the top, for a jump between them (the shipped
    // levels and the user's own, when the game writes under the user's folder).
    std::vector<std::string> levelPlaces;
    // The GUI's window settings, in the working directory.
    std::string settingsFile = "imgui.ini";
    // The last save that failed, shown in the editor until dismissed.
    std::string saveError;
    // Why the last Import Audio or Import SFX refused its file; shown until OK is pressed.
    std::string importError;
    FileDialog dialog;
    // Autosaves, the restore offer and the prompt before edits are dropped.
    Autosave autosave;

    // The windows' open flags; a window's close button clears its flag for the rest of the run.
    static inline bool entityListOpen = true;
    static inline bool archetypeListOpen = true;
    static inline bool performanceOpen = true;
    static inline bool inspectorOpen = true;
    // The beat timeline opens from the View menu.
    static inline bool beatTimelineOpen = false;

    // Told of every inspector widget as it is drawn, when set: lets a tool or a test find a
    // field on screen and work it with the mouse and keyboard like a designer.
    static inline std::function<void(const InspectorWidget&)> inspectorWidgetDrawn;
    // The same for the menu bar's and the lists' widgets, with their window as the section.
    static inline std::function<void(const InspectorWidget&)> windowWidgetDrawn;

    static inline Editor* instance = nullptr;

private:
    // A restore rebuilds the world from the autosave's text.
    friend class Autosave;

    enum class HistoryMove { None, Undo, Redo };

    // Undo and redo (EditorUndo.cpp). A Ctrl+U, Ctrl+Y or Ctrl+Shift+Z tap is a move in the
    // history; true when it was taken as one.
    bool NoteHistoryTap(int key);
    bool ShiftHeld() const;
    bool TracksHistory() const;
    // At the frame's start: a click or a key press begins a gesture, kept as one step.
    void OpenUndoStep();
    // At the frame's end: a gesture that is over becomes a step if it changed the level, then
    // an asked-for undo or redo is done.
    void CloseUndoStep();
    void FinishUndoStep();
    void MoveInHistory(bool back);
    // What a step keeps: the level's text and the settings the editor holds beside it.
    std::string StepText();
    void ApplyLevelSettings(const std::string& text);
    void DrawEditMenu();
    // The grid: a value on it (x and y; z kept), at least `least` away from zero.
    Vector3 SnapToGrid(const Vector3& value, float least) const;
    void DrawSnapSetting();
    struct EntityListDrop {
        Entity* onto = nullptr;
        Entity* dropped = nullptr;
    };
    // The rows of an entity and its subtree; true when the last row drawn is under the pointer.
    bool EntityRows(Entity* entity, int depth, EntityListDrop& drop);
    void FeedWheel();

    void SampleStatistics(float dt);
    void Shortcuts();
    void DrawMainMenuBar();
    void DrawArchetypeList();
    void DrawSaveError();
    void DrawImportError();
    // Empties the lists a level rebuild would otherwise leave pointing at the old level.
    void ClearLevelLists(bool debugShapesToo);
    void SelectFirstEntity();
    void ForgetStalePointers();
    // The mouse's movement since the last frame in client pixels, y down; 0 while either
    // position is unknown.
    ImVec2 MouseDelta() const;
    // The world point the display pixel shows on the plane at depth z, through the level's camera.
    Vector3 ScreenToWorld(const ImVec2& pixel, float z) const;
    // The world distance (its z 0) the mouse's movement since the last frame covers at depth z.
    Vector3 WorldDelta(float z) const;
    // The shortcut letter went down with Ctrl since it was last acted on (held keys once).
    bool TakeCtrlPress(int key);
    void AnnounceState();
    // Ctrl+P on: the world rebuilt from the authored level, the view kept where play left it.
    void SwitchOn();
    // Ctrl+P off: the edited world becomes the authored level.
    void SwitchOff();
    // A level was loaded by a New or Open: it is authored as it was read, and the start-up
    // screens no longer replace it.
    void LevelOpened();
    // The level shortcuts act only while the GUI does not want the keyboard (a text field is
    // being typed in, a dialog is up): the field gets the keys instead.
    bool LevelKeysFree() const;
    // Replaces the world with the authored level, keeping the view and the selection.
    void RebuildKeepingView();
    bool Save(const std::vector<std::unique_ptr<Entity>>& list, const std::string& path);
    void ShowOpenDialog(const std::string& filterName, const std::string& pattern, const std::string& folder,
                        FileDialog::Chosen onChosen);

    ImGuiContext* context = nullptr;
    bool initialized = false;
    bool frameOpen = false;
    bool deviceReady = false;
    // Shortcut keys already acted on, ignored until released (key repeats would fire again).
    bool consumed[512] = {};
    // Where the camera stood in the authored level and in the view when the editor came on;
    // the difference is play's, not the designer's.
    std::optional<Vector3> authoredCamera;
    Vector3 viewCameraAtSwitchOn;
    // The tempo when the editor came on: a change is played from a rebuilt world.
    int tempoAtSwitchOn = 0;
    // Ctrl+letter presses seen since the last frame (by their control characters).
    bool tapped[512] = {};
    HistoryMove historyRequest = HistoryMove::None;
    // The drag with key 1 or 3 under way: where it has taken the entity off the grid.
    struct SceneDrag {
        bool active = false;
        Entity* entity = nullptr;
        Vector3 position;
        Vector3 scale;
    } sceneDrag;
    // Where the camera stood when play started from it: the editor comes back there.
    std::optional<Vector3> cameraOnReturn;
    bool playRequested = false;
    // The wheel's count as last handed to the GUI.
    int wheelSeen = 0;
};

// The factory the renderer makes its editor with.
std::unique_ptr<EditorHooks> MakeEditor();
