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
    if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) {
        shapes.push_back(shape);
    }
}

void DebugDrawList::Add(DebugShape* shape) {
    Append(shape);
    shape->Init(shader);
}

void DebugDrawList::RemoveDead() {
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](const DebugShape* s) { return s->dead; }),
                 shapes.end());
}

void DebugDrawList::Remove(const DebugShape* shape) {
    shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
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
