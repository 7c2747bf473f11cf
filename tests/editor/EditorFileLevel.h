// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The GUI-driven editor over a level read from its file, with the editor's widget observer: what
// the beat timeline's and the autosave's tests share.
#include "EditorInput.h"
#include "editor/Editor.h"
#include "entities/EntityManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace editor_test {

class EditorFileLevelTest : public EditorInputTest {
protected:
    void SetUp() override {
        EditorInputTest::SetUp();
        Editor::inspectorWidgetDrawn = [this](const InspectorWidget& widget) { drawn.push_back(widget); };
    }
    void TearDown() override {
        Editor::inspectorWidgetDrawn = nullptr;
        EditorInputTest::TearDown();
    }

    // Reads the level as the editor's Open does, then gives the editor a frame to take it in.
    void Load(const std::string& path) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager.LoadLevel(path);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        Frame();
    }

    // Draws a frame and returns where the widget is, or none when it was not drawn.
    std::optional<InspectorWidget> Locate(const std::string& section, const std::string& id) {
        drawn.clear();
        Frame();
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == section && widget.id == id) {
                return widget;
            }
        }
        return std::nullopt;
    }
    // Every identifier drawn in the section in one frame, in drawing order.
    std::vector<std::string> Drawn(const std::string& section) {
        drawn.clear();
        Frame();
        std::vector<std::string> ids;
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == section) {
                ids.push_back(widget.id);
            }
        }
        return ids;
    }
    // Clicks the middle of the widget; false (with a failure) when it was not drawn.
    bool ClickWidget(const std::string& section, const std::string& id) {
        const std::optional<InspectorWidget> widget = Locate(section, id);
        if (!widget) {
            ADD_FAILURE() << "no widget \"" << id << "\" in \"" << section << "\"";
            return false;
        }
        Click((widget->min.x + widget->max.x) * 0.5f, (widget->min.y + widget->max.y) * 0.5f);
        return true;
    }

    std::vector<InspectorWidget> drawn;
};

} // namespace editor_test
