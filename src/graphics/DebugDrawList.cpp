#include "graphics/DebugDrawList.h"

#include "graphics/DebugShape.h"

#include <algorithm>

DebugDrawList* DebugDrawList::instance = nullptr;

DebugDrawList::DebugDrawList() {
    instance = this;
}

DebugDrawList::~DebugDrawList() {
    shapes.clear();
    if (instance == this) {
        instance = nullptr;
    }
}

void DebugDrawList::Append(DebugShape* shape) {
    // A box made in the editor is listed at once and again by its Initialize; once is enough.
    shapes.Add(shape);
}

void DebugDrawList::Add(DebugShape* shape) {
    Append(shape);
    shape->Init(shader);
}

void DebugDrawList::RemoveDead() {
    for (DebugShape* shape : shapes) {
        if (shape->dead) {
            shapes.Remove(shape);
        }
    }
}

void DebugDrawList::Remove(DebugShape* shape) {
    shapes.Remove(shape);
}

void DebugDrawList::InitAll() {
    for (DebugShape* shape : shapes) {
        shape->Init(shader);
    }
}

DebugShape::~DebugShape() {
    if (DebugDrawList::instance) {
        DebugDrawList::instance->Remove(this);
    }
}
