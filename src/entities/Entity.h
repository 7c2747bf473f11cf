// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class Transform;

// A named node of the world: ordered components (owned), children (not owned) and a parent.
class Entity {
public:
    Entity() = default;
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Appends, sets the owner, initialises it, and refreshes the transform cache for a transform.
    void AddComponent(Component* component);
    void AddComponent(std::unique_ptr<Component> component);
    // Appends without initialising; used while building from a file or copying.
    Component* AttachComponent(std::unique_ptr<Component> component);

    // The first component whose dynamic class is exactly T (a derived class does not match).
    template <typename T> T* GetComponent() const {
        for (const auto& component : components) {
            // Through the raw pointer: clang warns of a side effect when typeid reads through
            // the unique_ptr's operator*.
            if (const Component* each = component.get(); each && typeid(*each) == typeid(T)) {
                return static_cast<T*>(component.get());
            }
        }
        return nullptr;
    }

    std::string GetName() const { return name; }
    // Refreshes the transform cache, initialises every component in order, then clears dead.
    void InitializeComponents();
    // Makes this entity a deep copy of the source (components cloned, children copied).
    void CopyFrom(const Entity& source);
    // Re-reads the transform cache.
    void RefreshTransform();
    // The cached transform, or the first one when the cache has not been filled yet (an entity
    // that is not initialised).
    Transform* FindTransform() const;
    // Removes and deletes the components marked dead, keeping the order of the others; when the
    // cached transform is among them the cache is looked up again, so it never dangles.
    void PurgeDeadComponents();

    std::vector<std::unique_ptr<Component>> components;
    Transform* transform = nullptr; // cache, not owned
    std::vector<Entity*> children;  // not owned
    bool dead = false;
    std::string name;
    int id = 0;
    Entity* parent = nullptr; // not owned

    // Children made by CopyFrom; the entity manager never sees them, so this entity owns them.
    std::vector<std::unique_ptr<Entity>> ownedChildren;
};
