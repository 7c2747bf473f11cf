// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's undo and redo: each gesture that changes the level (a drag, a field typed in, a
// button, a paste) is one step of the history, kept as the level's text from before it.
#include "editor/Editor.h"
#include "editor/InspectorWidgets.h"

#include "entities/EntityManager.h"
#include "graphics/CameraComponent.h"

#include <imgui.h>

#include <cstdio>

namespace {

constexpr int kKeyU = 'U';
constexpr int kKeyY = 'Y';
constexpr int kKeyZ = 'Z';
// F5's virtual-key code.
constexpr int kKeyF5 = 0x74;

bool AnyMouseDown(const ImGuiIO& io) {
    for (bool down : io.MouseDown) {
        if (down) {
            return true;
        }
    }
    return false;
}

bool AnyKeyPressed(const ImGuiIO& io) {
    for (float duration : io.KeysDownDuration) {
        if (duration == 0.0f) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Editor::ShiftHeld() const {
    // The key's own flag as well: pushed or replayed keys come with no modifier state.
    return io->KeyShift || io->KeysDown[kVirtualShift];
}

bool Editor::NoteHistoryTap(int key) {
    if (key == kKeyU) {
        historyRequest = HistoryMove::Undo;
        return true;
    }
    if (key == kKeyY || (key == kKeyZ && ShiftHeld())) {
        historyRequest = HistoryMove::Redo;
        return true;
    }
    // A plain Ctrl+Z is the restore of the copy.
    return false;
}

bool Editor::TracksHistory() const {
    // A world that never came from a file has no level text to go back to.
    return authoredLevel.has_value() && EntityManager::instance;
}

void Editor::OpenUndoStep() {
    // Keys held down with Ctrl: Ctrl+Shift+Z or Ctrl+Y redo, Ctrl+U undoes. Taps quicker than a
    // frame came through OnCharacter.
    if (io->KeyCtrl && LevelKeysFree()) {
        const bool redoHeld = (io->KeysDown[kKeyZ] && ShiftHeld()) || io->KeysDown[kKeyY];
        const bool undoHeld = io->KeysDown[kKeyU];
        if (redoHeld || undoHeld) {
            historyRequest = redoHeld ? HistoryMove::Redo : HistoryMove::Undo;
            for (int key : {kKeyU, kKeyY, kKeyZ}) {
                consumed[key] = consumed[key] || io->KeysDown[key];
                io->KeysDown[key] = false;
            }
        }
    }
    if (!LevelKeysFree()) {
        // A field or a dialog has the keyboard: Ctrl+Shift+Z is the field's own.
        historyRequest = HistoryMove::None;
    }
    if (!TracksHistory()) {
        return;
    }
    bool tappedAny = false;
    for (bool each : tapped) {
        tappedAny = tappedAny || each;
    }
    const bool click = io->MouseClicked[0] || io->MouseClicked[1];
    // A new click ends the gesture before it (a field left for another, a button after a field);
    // keys typed into a field belong to the field's gesture.
    if (click && undoHistory.StepOpen()) {
        FinishUndoStep();
    }
    if ((click || tappedAny || AnyKeyPressed(*io)) && !undoHistory.StepOpen()) {
        undoHistory.BeginStep(StepText());
    }
}

void Editor::FinishUndoStep() {
    if (undoHistory.StepOpen() && TracksHistory()) {
        undoHistory.EndStep(StepText());
    }
}

void Editor::CloseUndoStep() {
    EntityManager* entities = EntityManager::instance;
    // The gesture lasts while a button is held or a field is active; a paste or a stamp joins the
    // world at the entity manager's next update, so the step waits for it.
    if (undoHistory.StepOpen() && entities && !AnyMouseDown(*io) && !ImGui::IsAnyItemActive() &&
        !dialog.IsOpen() && entities->pending.empty()) {
        FinishUndoStep();
    }
    const HistoryMove move = historyRequest;
    historyRequest = HistoryMove::None;
    if (move != HistoryMove::None) {
        MoveInHistory(move == HistoryMove::Undo);
    }
    // F5, or the menu's item: last of all, as it switches the editor off.
    if (LevelKeysFree() && io->KeysDown[kKeyF5] && io->KeysDownDuration[kKeyF5] == 0.0f) {
        playRequested = true;
    }
    if (playRequested) {
        playRequested = false;
        PlayFromHere();
    }
}

void Editor::UndoEdit() {
    MoveInHistory(true);
}

void Editor::RedoEdit() {
    MoveInHistory(false);
}

void Editor::MoveInHistory(bool back) {
    EntityManager* entities = EntityManager::instance;
    if (!TracksHistory() || entities->IsWalking()) {
        return;
    }
    FinishUndoStep();
    sceneDrag.active = false;
    std::optional<std::string> level = back ? undoHistory.Undo(StepText()) : undoHistory.Redo(StepText());
    if (!level) {
        return;
    }
    // The step is rebuilt as the editor rebuilds the level when it comes on, view and selection
    // kept; what the editor came on with stays the level to come back to after play.
    // A rebuild numbers the entities afresh, so a selection whose ID moved is found by its name
    // and its place among those of that name.
    const std::string selectedName = selectedEntity ? selectedEntity->name : std::string();
    size_t sameNameBefore = 0;
    for (const auto& each : entities->entities) {
        if (each.get() == selectedEntity) {
            break;
        }
        sameNameBefore += each->name == selectedName ? 1 : 0;
    }
    const bool hadSelection = selectedEntity != nullptr;
    std::optional<std::string> switchedOnWith = std::move(authoredLevel);
    authoredLevel = *level;
    RebuildKeepingView();
    authoredLevel = std::move(switchedOnWith);
    if (hadSelection && !selectedEntity) {
        for (const auto& each : entities->entities) {
            if (each->name == selectedName && sameNameBefore-- == 0) {
                selectedEntity = each.get();
                break;
            }
        }
    }
    ApplyLevelSettings(*level);
    AnnounceState();
}

namespace {

// A step's level settings follow its text in a comment, which a reading passes over: the file
// leaves out a tempo or an offset it never had, but a step must bring back even those.
constexpr const char* kSettingsNote = "\n<!-- editor step: tempo %d %d offset %g %g %g %d -->";

} // namespace

std::string Editor::StepText() {
    EntityManager* entities = EntityManager::instance;
    const auto* lens = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr;
    char note[160];
    std::snprintf(note, sizeof note, kSettingsNote, entities ? entities->tempo : 0, levelTempoEdited ? 1 : 0,
                  static_cast<double>(lens ? lens->offsetX : 0.0f),
                  static_cast<double>(lens ? lens->offsetY : 0.0f),
                  static_cast<double>(lens ? lens->offsetZ : 0.0f), levelOffsetEdited ? 1 : 0);
    return AuthoredText() + note;
}

void Editor::ApplyLevelSettings(const std::string& text) {
    // A rebuild keeps the tempo and the camera offset; the step brings its own.
    const size_t at = text.rfind("\n<!-- editor step:");
    if (at == std::string::npos) {
        return;
    }
    int tempo = 0;
    int tempoEdited = 0;
    int offsetEdited = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (std::sscanf(text.c_str() + at, " <!-- editor step: tempo %d %d offset %f %f %f %d -->", &tempo,
                    &tempoEdited, &x, &y, &z, &offsetEdited) != 6) {
        return;
    }
    if (tempo > 0 && EntityManager::instance) {
        EntityManager::instance->tempo = tempo;
    }
    levelTempoEdited = tempoEdited != 0;
    levelOffsetEdited = offsetEdited != 0;
    if (auto* lens = cameraEntity ? cameraEntity->GetComponent<CameraComponent>() : nullptr) {
        lens->offsetX = x;
        lens->offsetY = y;
        lens->offsetZ = z;
    }
}

void Editor::DrawEditMenu() {
    const bool open = ImGui::BeginMenu("Edit");
    inspector::SpotWindow("Menu", "Edit");
    if (!open) {
        return;
    }
    // Greyed while there is nothing to take back or to do again.
    if (ImGui::MenuItem("Undo", "Ctrl+U", false, undoHistory.CanUndo())) {
        historyRequest = HistoryMove::Undo;
    }
    if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z / Ctrl+Y", false, undoHistory.CanRedo())) {
        historyRequest = HistoryMove::Redo;
    }
    ImGui::Separator();
    const bool play = ImGui::MenuItem("Play From Here", "F5");
    inspector::SpotWindow("Menu", "Play From Here");
    if (play) {
        playRequested = true;
    }
    ImGui::EndMenu();
}
