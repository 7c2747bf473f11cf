#pragma once

#include <vector>

class DebugShape;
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
    // Drops one shape wherever it is listed.
    void Remove(const DebugShape* shape);
    // Initialises every listed shape with the list's program.
    void InitAll();

    std::vector<DebugShape*> shapes; // not owned
    Shader* shader = nullptr;        // the "debugShader" entry, not owned

    static DebugDrawList* instance;
};
