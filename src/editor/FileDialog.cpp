// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileDialog.h"

#include "editor/Autosave.h"
#include "engine/FileCheck.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The file-name field's room, as the dialogs it replaces give it.
// The longest path a dialog hands on, as the system's file dialogs allow (with the closing zero).
constexpr size_t kNameCapacity = 260;
// The name field holds more than that, so a name too long is refused with a message instead of
// being cut short (losing its extension) as it is typed.
constexpr size_t kFieldCapacity = 4 * kNameCapacity;

// Compares from the last characters backwards, so "LEVEL.XML" ends with ".xml". The size test
// comes first because std::equal takes its length from the ending alone and would walk off the
// front of a shorter text. An empty ending matches any text.
bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    if (ending.size() > text.size()) {
        return false;
    }
    // The casts matter for bytes above 127: std::tolower is undefined for a negative char.
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// An empty folder means the working directory. Normalising works on the text alone and resolves no
// links: "/a/b/../c" becomes "/a/c", and a separator at the end stays for the caller to strip. If
// the system can't give an absolute path, the folder is normalised as it came.
std::string Absolute(const std::string& folder) {
    std::error_code error;
    fs::path path = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) {
        path = fs::path(folder);
    }
    return path.lexically_normal().string();
}

} // namespace

// Resets what an earlier use left behind and only sets flags for the pop-up, which Draw acts on.
// Opening over an open dialog drops that dialog's callbacks without calling either of them.
void FileDialog::Open(const FileDialogRequest& newRequest, Chosen onChosen, Cancelled onCancelled) {
    request = newRequest;
    chosen = std::move(onChosen);
    cancelled = std::move(onCancelled);
    folder = Absolute(request.folder);
    // The separator normalising leaves on a folder would show as an empty last part.
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    fileName.clear();
    message.clear();
    pendingOverwrite.clear();
    filter = 0;
    open = true;
    openPopup = true;
    focusName = true;
}

// Only a star at the front is a wildcard: "*.xml" becomes a test for the ending ".xml", in any
// case. A pattern without it, or with a star further in such as "level*.xml", is compared as plain
// text and with case.
bool FileDialog::Matches(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    if (pattern.rfind("*", 0) == 0) {
        return EndsWithNoCase(name, pattern.substr(1));
    }
    return name == pattern;
}

// Reads the disk anew on each call, and Draw calls it each frame, so new files show up by
// themselves. A folder that can't be read yields no sub-folders or files, but the places and "../"
// are still offered as a way out.
std::vector<std::string> FileDialog::Entries() const {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // With no filters, or an index outside the list, everything is let through.
    const std::string pattern = filter >= 0 && filter < static_cast<int>(request.filters.size())
                                    ? request.filters[filter].pattern
                                    : "*.*";
    std::error_code error;
    // Both the constructor and increment report through error, so a folder that fails midway ends
    // the loop instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from error, which the loop tests: one entry that can't be examined must not
        // end the listing.
        std::error_code statError;
        if (it->is_directory(statError)) {
            folders.push_back(name + "/");
        } else if (files::IsSaveTemporary(name) &&
                   it->status(statError).permissions() == (fs::perms::owner_read | fs::perms::owner_write)) {
            // A save's temporary (private until its rename), left by one that was killed: never
            // a file to open.
            continue;
        } else if (pattern != "*.*" && Autosave::IsAutosaveName(name)) {
            // The editor's autosaves are offered on opening their level, not as levels of their
            // own; "Any File" still lists them, by a name that says what they are.
            continue;
        } else if (Matches(name, pattern)) {
            files.push_back(name);
        }
    }
    // Plain byte order, so "Zoo" comes before "apple".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    std::vector<std::string> entries;
    for (const std::string& place : request.places) {
        std::string shown = Absolute(place);
        if (shown.size() > 1 && shown.back() == '/') {
            shown.pop_back();
        }
        // Both sides are normalised and stripped of the last separator, so comparing text is
        // enough. Places that don't exist now are left out.
        if (shown != folder && fs::is_directory(shown, error)) {
            entries.push_back(shown + "/");
        }
    }
    // The root has no relative part, so "../" is not offered there; "/home" has "home" and gets
    // it.
    if (fs::path(folder).has_relative_path()) {
        entries.push_back("../");
    }
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

// Takes a listed entry as it stands: from "/a/b", the target "../" joins to "/a/b/../" and
// normalises to "/a". On failure only the message changes; the folder and the typed name stay.
void FileDialog::Navigate(const std::string& target) {
    fs::path path(target);
    if (path.is_relative()) {
        path = fs::path(folder) / path;
    }
    std::string normal = path.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    std::error_code error;
    if (!fs::is_directory(normal, error)) {
        message = "No such folder: " + target;
        return;
    }
    folder = normal;
    fileName.clear();
    message.clear();
    pendingOverwrite.clear();
    focusName = true;
}

// The checks run from general to particular: length, folder, then the rules of the mode. A refusal
// sets the message and leaves the dialog open, and Finish is reached only when the checks of the
// mode have passed.
void FileDialog::Confirm(const std::string& name) {
    if (!open || name.empty()) {
        return;
    }
    fs::path path(name);
    if (path.is_relative()) {
        path = fs::path(folder) / path;
    }
    const std::string full = path.lexically_normal().string();
    // The capacity counts the closing zero, so 259 bytes pass and 260 are refused.
    if (full.size() >= kNameCapacity) {
        // Short enough to fit the dialog whatever the name: the count, not the name.
        message = "Name too long: " + std::to_string(full.size()) + " characters with its folder, at most " +
                  std::to_string(kNameCapacity - 1);
        focusName = true;
        return;
    }
    std::error_code error;
    // Tested before the mode is looked at, so naming a folder enters it when saving too.
    if (fs::is_directory(full, error)) {
        Navigate(full);
        return;
    }
    if (request.mode == FileDialogMode::Open) {
        if (!fs::is_regular_file(full, error)) {
            message = "File not found: " + name;
            focusName = true;
            return;
        }
        Finish(full);
        return;
    }
    // Saving creates no folders: for "new/a.xml", "new" must exist already.
    if (!fs::is_directory(path.lexically_normal().parent_path(), error)) {
        message = "No such folder: " + path.parent_path().string();
        focusName = true;
        return;
    }
    // Replacing takes two calls. The first stores the full path and returns; a second that
    // resolves to the same path gets through. Another existing name in between stores that one and
    // asks again.
    if (fs::exists(full, error) && pendingOverwrite != full) {
        pendingOverwrite = full;
        return;
    }
    Finish(full);
}

void FileDialog::Finish(const std::string& path) {
    open = false;
    pendingOverwrite.clear();
    // Taken first: the callback may open the dialog again.
    Chosen callback = std::move(chosen);
    // Cleared before the call, not after it, or handlers set by an Open inside the callback would
    // be wiped.
    chosen = nullptr;
    cancelled = nullptr;
    if (callback) {
        callback(path);
    }
}

// Does nothing on a closed dialog, so the cancelled callback runs at most once per Open.
void FileDialog::Cancel() {
    if (!open) {
        return;
    }
    open = false;
    pendingOverwrite.clear();
    Cancelled callback = std::move(cancelled);
    chosen = nullptr;
    cancelled = nullptr;
    if (callback) {
        callback();
    }
}

// Clicks are gathered in locals while the widgets are drawn and acted on after the last one, so
// the folder and the name don't change halfway through a frame.
void FileDialog::Draw() {
    if (!open) {
        if (!popupTitle.empty()) {
            // A pop-up can only be closed from inside its own Begin and End, hence this short
            // opening of it.
            if (ImGui::BeginPopupModal(popupTitle.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
                ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            popupTitle.clear();
        }
        return;
    }
    const char* title = request.title.c_str();
    if (openPopup) {
        // The library knows a pop-up by its title, so a replacement with another title must close
        // the old one first.
        if (!popupTitle.empty() && popupTitle != request.title &&
            ImGui::BeginPopupModal(popupTitle.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        ImGui::OpenPopup(title);
        popupTitle = request.title;
        openPopup = false;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The size and position apply only as the window appears, so it can be moved and resized
    // afterwards. The minimum keeps it within a small display.
    ImGui::SetNextWindowSize(ImVec2(std::min(640.0f, display.x), std::min(420.0f, display.y)),
                             ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        // Closed by the library (it never is without our buttons): treat it as cancelled.
        Cancel();
        return;
    }

    ImGui::TextUnformatted(folder.c_str());
    std::string entryChosen;
    bool entryConfirmed = false;
    // Room for three framed rows and two text lines; a negative child height leaves that much free
    // below the list.
    const float footer =
        ImGui::GetFrameHeightWithSpacing() * 3.0f + ImGui::GetTextLineHeightWithSpacing() * 2.0f;
    ImGui::BeginChild("##entries", ImVec2(0.0f, -footer), true);
    for (const std::string& entry : Entries()) {
        const bool isFolder = entry.back() == '/';
        if (ImGui::Selectable(entry.c_str(), !isFolder && entry == fileName,
                              ImGuiSelectableFlags_AllowDoubleClick)) {
            // Copied, since the list being looped over is gone after the loop. A folder is entered
            // on a single click; a file is put in the field, and a double click confirms it.
            entryChosen = entry;
            entryConfirmed = isFolder || ImGui::IsMouseDoubleClicked(0);
        }
    }
    ImGui::EndChild();

    ImGui::TextUnformatted("File name:");
    ImGui::SameLine();
    std::array<char, kFieldCapacity> buffer{};
    // string::copy writes no closing zero; the zeroed buffer supplies it, and the last byte is
    // kept for that.
    fileName.copy(buffer.data(), buffer.size() - 1);
    if (focusName) {
        // Acts on the next widget, so it must come before the text field.
        ImGui::SetKeyboardFocusHere();
        focusName = false;
    }
    ImGui::PushItemWidth(-1.0f);
    const bool entered =
        ImGui::InputText("##filename", buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::PopItemWidth();
    fileName = buffer.data();

    std::vector<const char*> descriptions;
    for (const FileFilter& each : request.filters) {
        descriptions.push_back(each.description.c_str());
    }
    if (!descriptions.empty()) {
        ImGui::TextUnformatted("Files of type:");
        ImGui::SameLine();
        ImGui::PushItemWidth(-1.0f);
        ImGui::Combo("##filter", &filter, descriptions.data(), static_cast<int>(descriptions.size()));
        ImGui::PopItemWidth();
    }

    if (!pendingOverwrite.empty()) {
        ImGui::Text("%s already exists. Replace it?", fs::path(pendingOverwrite).filename().string().c_str());
    } else {
        ImGui::TextUnformatted(message.c_str());
    }

    bool confirm = entered;
    bool cancel = false;
    if (!pendingOverwrite.empty()) {
        // While the question is up, this takes the place of the field's own Enter. Key repeat is
        // off, so holding the Enter that raised the question doesn't answer it.
        confirm = ImGui::Button("Yes") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
        ImGui::SameLine();
        if (ImGui::Button("No")) {
            pendingOverwrite.clear();
            focusName = true;
        }
    } else {
        // The button comes first in the expression: after a true "entered" it would be skipped and
        // not drawn that frame.
        confirm = ImGui::Button(request.mode == FileDialogMode::Open ? "Open" : "Save") || entered;
    }
    ImGui::SameLine();
    cancel = ImGui::Button("Cancel");

    // One action per frame, with a clicked entry ahead of the buttons. Picking another file also
    // withdraws the question about replacing.
    if (!entryChosen.empty()) {
        if (entryChosen.back() == '/') {
            Navigate(entryChosen);
        } else {
            fileName = entryChosen;
            pendingOverwrite.clear();
            if (entryConfirmed) {
                Confirm(fileName);
            }
        }
    } else if (cancel) {
        Cancel();
    } else if (confirm) {
        if (!pendingOverwrite.empty()) {
            // The stored path, not the field's text, which may have changed since: Confirm finds
            // it equal to the pending one and finishes.
            Confirm(pendingOverwrite);
        } else {
            Confirm(fileName);
        }
    }
    // If a callback opened the dialog again, open is set once more and the pop-up is left to the
    // next Draw.
    if (!open) {
        ImGui::CloseCurrentPopup();
        popupTitle.clear();
    }
    ImGui::EndPopup();
}
