// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class Editor;

// The editor's safety net for unsaved edits: every two minutes with edits, before New, Open and
// Quit, and when the editor goes off, the level is written to "<name>.autosave.xml" in the user's
// level folder (never over the level itself); a level read again with an autosave newer than its
// file offers to restore it; and New, Open and Quit ask before dropping edits.
//
// "Unsaved" compares the level as the writer would write it now with the writer's text of the level
// as it was read (taken on the first editor frame after a file is read) or as last saved, so any
// edit counts, whatever made it, and an edit undone is no edit. It is worked out only when needed:
// on the timer, on switching off, and before New, Open and Quit.
class Autosave {
public:
    // Seconds on a steady clock; tests set their own.
    using Clock = std::function<double()>;
    enum class Action { None, New, Open, Quit };

    static constexpr double kInterval = 120.0;
    static constexpr const char* kSuffix = ".autosave.xml";
    static constexpr const char* kPromptTitle = "Unsaved edits";
    static constexpr const char* kRestoreTitle = "Restore autosave";

    Autosave();
    ~Autosave();
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

    // The autosave's file name for a level file: its name without the folder and ".xml", then the
    // suffix ("Level5.xml" gives "Level5.autosave.xml"); "Untitled" for a world with no file.
    static std::string FileNameFor(const std::string& file);
    static bool IsAutosaveName(const std::string& fileName);
    std::filesystem::path PathFor(const std::string& file) const;
    // The autosave of the level being edited.
    std::filesystem::path CurrentPath() const;

    // Once per editor frame, at its end: takes the level's saved text after a read, offers a
    // restore, ticks the clock and draws the two modal windows.
    void Frame(Editor& editor);
    // The level as the writer would write it now differs from the one last read or saved.
    bool HasUnsavedEdits(Editor& editor);
    // Writes the autosave when there are unsaved edits and it does not hold them already.
    // True when the file holds the edits afterwards.
    bool WriteIfEdited(Editor& editor);
    // A save wrote the level: that text is the saved one, and the autosave is no longer needed.
    void Saved(const std::string& text);
    // Whether the action may drop the level now: true with nothing unsaved (or when the prompt
    // itself runs it); otherwise the autosave is written, the prompt asks, and its answer runs
    // the action later.
    bool MayDrop(Editor& editor, Action action);
    // A modal window is up (the shortcuts wait).
    bool Asking() const { return asking != Action::None || !offered.empty(); }
    Action PendingAction() const { return asking; }
    const std::string& OfferedRestore() const { return offered; }

    // The prompt's and the offer's buttons, also what tests press.
    void AnswerSave(Editor& editor);
    void AnswerDontSave(Editor& editor);
    void AnswerCancel();
    void Restore(Editor& editor);
    void Discard();

    Clock clock;
    // The user's level folder; an empty one writes no autosave.
    std::filesystem::path folder;

private:
    void LevelParsed();
    void TakeSavedText(Editor& editor);
    std::string CurrentText(Editor& editor);
    void Proceed(Editor& editor, Action action);
    void DrawPrompt(Editor& editor);
    void DrawRestoreOffer(Editor& editor);

    // The writer's text of the level as read or last saved; none before the first frame after a
    // read, or for a world that never came from a file.
    std::optional<std::string> savedText;
    // What the autosave file holds, so an unchanged level is not written again.
    std::string autosavedText;
    // The file the level was read from, as the entity manager named it.
    std::string levelFile;
    bool levelFresh = true;
    double lastTick = 0.0;
    Action asking = Action::None;
    bool proceeding = false;
    bool openPrompt = false;
    // The autosave offered for restoring, until answered.
    std::string offered;
    bool openOffer = false;
};
