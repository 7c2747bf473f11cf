// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"

struct Shader;

// An outline drawn over the finished frame while the editor is on. Shapes belong to their
// owners (the box colliders); the debug draw list only points at them.
class DebugShape {
public:
    DebugShape() = default;
    DebugShape(const DebugShape&) = delete;
    DebugShape& operator=(const DebugShape&) = delete;
    // Leaves the debug draw list, so the list never holds a deleted shape.
    virtual ~DebugShape();
    // Stores the program and creates the GPU buffers.
    virtual void Init(Shader* shader) = 0;
    // Stores the model matrix the outline is drawn with.
    virtual void SetModel(const Matrix4& matrix) = 0;
    // Draws the outline; the matrices are copies, view first.
    virtual void Draw(Matrix4 view, Matrix4 projection) = 0;

    // Set when the owner is being destroyed; the list then drops every dead shape.
    bool dead = false;
    int listSlot = -1; // where the debug draw list holds it; -1 while unlisted
};
