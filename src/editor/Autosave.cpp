// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/Autosave.h"

#include "editor/Editor.h"
#include "engine/FileCheck.h"
#include "engine/Message.h"
#include "engine/UserFolders.h"
#include "entities/EntityManager.h"

#include <imgui.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Guards unsaved edits by comparing two texts in the writer's form: the level as read or last
// saved, and the level now. The parse hook only marks the level as fresh; the next Frame takes the
// saved text, then ticks the timer and draws the two pop-ups, in that order. MayDrop parks an
// action in asking, and the answer to the prompt runs it later through Proceed, which calls back
// into the editor with proceeding set. Without a saved text nothing counts as edited, so nothing
// is written or asked.
constexpr const char* kUntitled = "Untitled";

// The size test comes first because the sizes are unsigned: for a text shorter than the tail the
// subtraction would wrap round.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty file gives an empty string; nullopt means the file could not be opened. Binary mode
// keeps the line ends as they were written.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A modal window in the middle of the display, opened on the frame it is asked for.
bool BeginCentredModal(const char* title, bool& openNow) {
    // Clearing the flag makes this a single request; opening again on later frames would bring
    // back a pop-up that was just closed.
    if (openNow) {
        ImGui::OpenPopup(title);
        openNow = false;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // The caller must call EndPopup after true, and must not after false.
    return ImGui::BeginPopupModal(title, nullptr,
                                  ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

} // namespace

Autosave::Autosave() {
    // A steady clock does not jump when the system time is set, so the interval between autosaves
    // holds.
    clock = []() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const fs::path data = userfolders::DataDir();
    if (!data.empty()) {
        folder = data / "Levels";
    }
    EntityHooks hooks;
    // The hook captures this, so the object must stay where it is until the destructor removes the
    // hooks registered under the same pointer.
    hooks.levelParsing = [this]() { LevelParsed(); };
    EntityManager::SetHooks(this, std::move(hooks));
}

Autosave::~Autosave() {
    EntityManager::RemoveHooks(this);
}

// Only the endings ".xml" and ".XML" are cut, so "A.Xml" gives "A.Xml.autosave.xml". A file called
// just ".xml" is left with no name and becomes "Untitled" too.
std::string Autosave::FileNameFor(const std::string& file) {
    std::string name = fs::path(file).filename().string();
    if (EndsWith(name, ".xml") || EndsWith(name, ".XML")) {
        name.resize(name.size() - 4);
    }
    return (name.empty() ? std::string(kUntitled) : name) + kSuffix;
}

bool Autosave::IsAutosaveName(const std::string& fileName) {
    return EndsWith(fileName, kSuffix);
}

// An empty path stands for having no folder; the callers test for it before they touch the disk.
fs::path Autosave::PathFor(const std::string& file) const {
    return folder.empty() ? fs::path() : folder / FileNameFor(file);
}

fs::path Autosave::CurrentPath() const {
    return PathFor(levelFile);
}

void Autosave::LevelParsed() {
    // A new reading of a file: its saved text is taken again on the next editor frame, and an
    // answer still pending was about the old level.
    levelFresh = true;
    // With no saved text, the timer and the prompt leave the level alone until the next Frame has
    // taken the new one.
    savedText.reset();
    autosavedText.clear();
    offered.clear();
}

void Autosave::TakeSavedText(Editor& editor) {
    levelFresh = false;
    // Restarts the interval, so the first timed autosave comes a full kInterval after the text is
    // taken.
    lastTick = clock();
    EntityManager* entities = EntityManager::instance;
    if (!entities || !entities->loadedText) {
        savedText.reset();
        return;
    }
    levelFile = entities->currentLevelFile;
    // The writer's form of the level as read: a file written by hand or by another version
    // differs from it in spacing and number forms without a single edit.
    savedText = editor.AuthoredText();
    const fs::path autosave = CurrentPath();
    std::error_code error;
    if (autosave.empty() || !fs::is_regular_file(autosave, error)) {
        return;
    }
    const auto autosaveTime = fs::last_write_time(autosave, error);
    if (error) {
        return;
    }
    // Equal times make no offer. When the level's own time cannot be read, for example because the
    // file is gone, error is set and the autosave is offered all the same.
    const auto levelTime = fs::last_write_time(levelFile, error);
    // An autosave older than its level was overtaken by a save (or an edit outside the editor).
    if (error || autosaveTime > levelTime) {
        offered = autosave.string();
        openOffer = true;
    }
}

// Must give the same writer's form as savedText, since the two are compared as plain strings.
// Which text is current depends on whether the editor is on.
std::string Autosave::CurrentText(Editor& editor) {
    // While the editor is off the world is play's; the edits are in the authored level.
    if (editor.enabled) {
        return editor.AuthoredText();
    }
    // Never on since the level was read: nothing edited it.
    return editor.authoredLevel ? *editor.authoredLevel : savedText.value_or(std::string());
}

bool Autosave::HasUnsavedEdits(Editor& editor) {
    return savedText && CurrentText(editor) != *savedText;
}

bool Autosave::WriteIfEdited(Editor& editor) {
    if (!savedText) {
        return false;
    }
    const std::string text = CurrentText(editor);
    if (text == *savedText) {
        return false;
    }
    // The file holds this text already, so the answer is true without another write.
    if (text == autosavedText) {
        return true;
    }
    const fs::path path = CurrentPath();
    std::string reason;
    // The tests run left to right and stop at the first failure: an empty path leaves reason
    // empty, which the message below turns into "no folder".
    if (path.empty() || !userfolders::Ensure(folder, &reason) ||
        !files::WriteAtomically(path.string(), text, &reason)) {
        std::cerr << "Editor: cannot autosave \"" << path.string()
                  << "\": " << (reason.empty() ? "no folder" : reason) << std::endl;
        return false;
    }
    // Set only after the write succeeded, so a failed write is tried again on the next tick.
    autosavedText = text;
    return true;
}

void Autosave::Saved(const std::string& text) {
    savedText = text;
    // The file is removed below, so its remembered text must go as well. Otherwise, an edit back
    // to the text autosaved before would be taken as already on disk and not written.
    autosavedText.clear();
    const fs::path path = CurrentPath();
    std::error_code error;
    if (!path.empty()) {
        fs::remove(path, error);
    }
}

bool Autosave::MayDrop(Editor& editor, Action action) {
    // While Proceed runs the action, proceeding lets a check made from inside that call pass,
    // instead of asking again.
    if (proceeding || !HasUnsavedEdits(editor)) {
        return true;
    }
    // The result is not used: the prompt asks whether or not the autosave could be written.
    WriteIfEdited(editor);
    asking = action;
    openPrompt = true;
    return false;
}

// Clears asking before the action runs, so the prompt is not drawn again for an answer already
// given. The proceeding flag covers only the call itself.
void Autosave::Proceed(Editor& editor, Action action) {
    asking = Action::None;
    proceeding = true;
    switch (action) {
    case Action::New:
        editor.NewLevel();
        break;
    case Action::Open:
        editor.OpenLevel();
        break;
    case Action::Quit:
        editor.Quit();
        break;
    case Action::None:
        break;
    }
    proceeding = false;
}

void Autosave::AnswerSave(Editor& editor) {
    // Copied because asking is cleared at once, which takes the prompt down while the dialog is
    // up. The callback carries the action by value, and this and the editor must outlive the
    // dialog.
    const Action action = asking;
    asking = Action::None;
    // The designer names the file, as with Save As; a cancelled or failed save drops nothing.
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = "Save File";
    request.filters = {{"XML Files", "*.xml"}, {"Any File", "*.*"}};
    request.folder = editor.levelFolder;
    request.places = editor.levelPlaces;
    editor.dialog.Open(
        request,
        [this, &editor, action](const std::string& path) {
            std::cout << "You chose the file \"" << path << "\"" << std::endl;
            if (editor.WriteLevel(path)) {
                Proceed(editor, action);
            }
        },
        []() { std::cout << "You cancelled." << std::endl; });
}

// Leaves the autosave file on disk, so the dropped edits can still be offered when the level is
// read again.
void Autosave::AnswerDontSave(Editor& editor) {
    Proceed(editor, asking);
}

void Autosave::AnswerCancel() {
    asking = Action::None;
}

void Autosave::Restore(Editor& editor) {
    // Read before offered is cleared, since offered is the path. A failed read ends the offer too,
    // but leaves the file.
    const std::optional<std::string> text = ReadFile(offered);
    offered.clear();
    if (!text) {
        std::cerr << "Editor: cannot read the autosave \"" << CurrentPath().string() << "\"" << std::endl;
        return;
    }
    // The restored level is the authored one, still unsaved: the file keeps it until a save.
    editor.authoredLevel = *text;
    // The file holds exactly this text, so the next tick need not write it again.
    autosavedText = *text;
    // With the editor on, the world has to be rebuilt from the restored text; with it off,
    // CurrentText reads authoredLevel directly.
    if (editor.enabled) {
        editor.RebuildKeepingView();
    }
}

void Autosave::Discard() {
    std::error_code error;
    fs::remove(offered, error);
    offered.clear();
}

void Autosave::Frame(Editor& editor) {
    if (levelFresh) {
        TakeSavedText(editor);
    }
    if (savedText && clock() - lastTick >= kInterval) {
        // Moved on even when nothing is written or the write fails, so the next attempt is a full
        // interval away.
        lastTick = clock();
        WriteIfEdited(editor);
    }
    DrawPrompt(editor);
    DrawRestoreOffer(editor);
}

void Autosave::DrawPrompt(Editor& editor) {
    if (asking == Action::None) {
        return;
    }
    if (!BeginCentredModal(kPromptTitle, openPrompt)) {
        return;
    }
    ImGui::TextUnformatted("The level has edits that are not saved.");
    ImGui::TextUnformatted("Save them before going on?");
    // Reports the rectangle of the last item drawn, so it must be called straight after its
    // button.
    const auto spot = [](const char* id) {
        if (Editor::inspectorWidgetDrawn) {
            Editor::inspectorWidgetDrawn(
                {kPromptTitle, id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
        }
    };
    int answer = 0;
    if (ImGui::Button("Save")) {
        answer = 1;
    }
    spot("Save");
    ImGui::SameLine();
    if (ImGui::Button("Don't save")) {
        answer = 2;
    }
    spot("Don't save");
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        answer = 3;
    }
    spot("Cancel");
    // The pop-up can only be closed between its begin and EndPopup, so this comes before the
    // answer is acted on.
    if (answer != 0) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    // Acted on outside the pop-up: the answer may load a level or open the file dialog.
    if (answer == 1) {
        AnswerSave(editor);
    } else if (answer == 2) {
        AnswerDontSave(editor);
    } else if (answer == 3) {
        AnswerCancel();
    }
}

void Autosave::DrawRestoreOffer(Editor& editor) {
    // The offer waits while the prompt is pending. Returning here leaves openOffer set, so the
    // pop-up still opens once the prompt is answered.
    if (offered.empty() || asking != Action::None) {
        return;
    }
    if (!BeginCentredModal(kRestoreTitle, openOffer)) {
        return;
    }
    ImGui::Text("An autosave of \"%s\" is newer than the level file:", files::Printable(levelFile).c_str());
    // Drawn unformatted, so a percent sign in the path is shown as it is.
    ImGui::TextUnformatted(offered.c_str());
    int answer = 0;
    if (ImGui::Button("Restore")) {
        answer = 1;
    }
    if (Editor::inspectorWidgetDrawn) {
        Editor::inspectorWidgetDrawn(
            {kRestoreTitle, "Restore", ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    }
    ImGui::SameLine();
    if (ImGui::Button("Discard")) {
        answer = 2;
    }
    if (Editor::inspectorWidgetDrawn) {
        Editor::inspectorWidgetDrawn(
            {kRestoreTitle, "Discard", ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    }
    if (answer != 0) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    // Acted on after EndPopup, because Restore may rebuild the world and both answers clear the
    // path drawn above.
    if (answer == 1) {
        Restore(editor);
    } else if (answer == 2) {
        Discard();
    }
}
