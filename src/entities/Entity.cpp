// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Entity.h"

#include "entities/Transform.h"

#include <algorithm>

Entity::~Entity() {
    for (auto& component : components) {
        if (component) {
            component->dead = true;
            component.reset();
        }
    }
    components.clear();
}

void Entity::AddComponent(Component* component) {
    AddComponent(std::unique_ptr<Component>(component));
}

void Entity::AddComponent(std::unique_ptr<Component> component) {
    Component* added = AttachComponent(std::move(component));
    added->Initialize();
    if (added->GetID() == "TransfromID") {
        RefreshTransform();
    }
}

Component* Entity::AttachComponent(std::unique_ptr<Component> component) {
    component->owner = this;
    components.push_back(std::move(component));
    return components.back().get();
}

void Entity::RefreshTransform() {
    transform = GetComponent<Transform>();
}

Transform* Entity::FindTransform() const {
    return transform ? transform : GetComponent<Transform>();
}

void Entity::InitializeComponents() {
    RefreshTransform();
    // Index loop: an Initialize may add a component to its own entity.
    for (size_t i = 0; i < components.size(); ++i) {
        components[i]->owner = this;
        components[i]->Initialize();
    }
    dead = false;
}

void Entity::PurgeDeadComponents() {
    // The cache would point at a deleted transform; it is read again instead (null, or the next one).
    const bool cachedTransformDies = transform && transform->dead;
    auto firstDead = std::stable_partition(components.begin(), components.end(),
                                           [](const std::unique_ptr<Component>& c) { return !c->dead; });
    components.erase(firstDead, components.end());
    if (cachedTransformDies) {
        RefreshTransform();
    }
}

void Entity::CopyFrom(const Entity& source) {
    for (auto& component : components) {
        component->dead = true;
        component.reset();
    }
    components.clear();
    // Children that belong to the world are deleted by the entity manager; deleting them here
    // would leave its list dangling. They are let go as top-level entities instead. Only the
    // children this entity made itself (an archetype's) are deleted.
    for (Entity* child : children) {
        child->parent = nullptr;
    }
    ownedChildren.clear();
    children.clear();

    name = source.name;
    id = source.id;
    dead = source.dead;
    for (const auto& component : source.components) {
        components.push_back(component->Clone());
    }
    RefreshTransform();
    for (const Entity* sourceChild : source.children) {
        auto child = std::make_unique<Entity>();
        child->CopyFrom(*sourceChild);
        child->parent = this;
        children.push_back(child.get());
        ownedChildren.push_back(std::move(child));
    }
}
