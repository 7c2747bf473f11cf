// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

// One choice of the dialog's file-type list: "XML Files" with "*.xml", "Any File" with "*.*".
struct FileFilter {
    std::string description;
    std::string pattern;
};

enum class FileDialogMode {
    Open, // the file must exist
    Save, // asks before replacing an existing file
};

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    std::string title;
    std::vector<FileFilter> filters;
    // Where the dialog starts; relative folders are taken from the working directory.
    std::string folder;
    // Absolute folders listed first, whatever folder is shown, to jump to with a click.
    std::vector<std::string> places;
};

// The editor's modal file dialog, drawn with the GUI: the folder's sub-folders and the files the
// chosen filter lets through, a file-name field that has the keyboard (type a name, Enter), the
// filter list, and the confirm and Cancel buttons. A confirmed choice hands its absolute path
// to the chosen callback; Cancel hands nothing to the cancelled one.
class FileDialog {
public:
    using Chosen = std::function<void(const std::string& path)>;
    using Cancelled = std::function<void()>;

    // Opens the dialog; it shows from the next Draw. An open dialog is replaced.
    void Open(const FileDialogRequest& request, Chosen onChosen, Cancelled onCancelled);
    bool IsOpen() const { return open; }
    // Once per GUI frame, between the GUI's NewFrame and Render.
    void Draw();

    // What the dialog acts on, exposed for tests and for the editor's keyboard use.
    // Confirms the name as if typed and Enter pressed: a folder is entered, a file chosen.
    void Confirm(const std::string& name);
    void Cancel();
    // Enters a folder (absolute, or relative to the one shown).
    void Navigate(const std::string& folder);
    // The folder's entries as listed: the request's places (but the folder shown), "..", the
    // sub-folders, then the matching files, each in name order; folders end in "/".
    std::vector<std::string> Entries() const;
    // Whether a file name passes a filter pattern ("*.*" passes everything).
    static bool Matches(const std::string& fileName, const std::string& pattern);

    std::string folder;   // absolute
    std::string fileName; // the text of the name field
    std::string message;  // the last refusal, shown under the field
    int filter = 0;
    // A save waiting for the answer to "replace it?".
    std::string pendingOverwrite;

private:
    void Finish(const std::string& path);

    FileDialogRequest request;
    Chosen chosen;
    Cancelled cancelled;
    bool open = false;
    bool openPopup = false;
    bool focusName = false;
    // The GUI's pop-up for the dialog is open: a dialog closed from outside its Draw (a call,
    // a test) still closes it in the next Draw, or the GUI would keep the mouse and keyboard.
    std::string popupTitle;
};
