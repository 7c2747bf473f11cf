// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/OrderedList.h"
#include "graphics/DebugShape.h"

#include <cstdint>

struct Shader;

// Every debug shape that exists, in the order they were added, and the program they are drawn
// with. Owned by the renderer; the shapes belong to their owners.
class DebugDrawList {
public:
    DebugDrawList();
    ~DebugDrawList();
    DebugDrawList(const DebugDrawList&) = delete;
    DebugDrawList& operator=(const DebugDrawList&) = delete;

    // Appends the shape as it is (a collider's Initialize).
    void Append(DebugShape* shape);
    // Appends the shape and initialises it with the list's program (a collider made by Create).
    void Add(DebugShape* shape);
    // Drops every shape whose dead flag is set.
    void RemoveDead();
    // Drops one shape wherever it is listed, in constant time.
    void Remove(DebugShape* shape);
    // Initialises every listed shape with the list's program.
    void InitAll();
    // The unit square's vertex array that the box outlines drawn with the list's program share,
    // made on first use; 0 for any other program or before GL is loaded.
    uint32_t UnitSquare(const Shader* program);

    OrderedList<DebugShape, &DebugShape::listSlot> shapes; // not owned, in the order added
    Shader* shader = nullptr;                              // the "debugShader" entry, not owned

    static DebugDrawList* instance;

private:
    void ReleaseSquare();

    uint32_t squareArray = 0;
    uint32_t squareBuffer = 0;
    const Shader* squareProgram = nullptr; // the program the square's input was set up for
};
