#pragma once

#include "engine/OrderedList.h"
#include "graphics/DebugShape.h"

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

    OrderedList<DebugShape, &DebugShape::listSlot> shapes; // not owned, in the order added
    Shader* shader = nullptr;                              // the "debugShader" entry, not owned

    static DebugDrawList* instance;
};
