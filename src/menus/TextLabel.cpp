// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/TextLabel.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/GlyphSet.h"

#include <cctype>
#include <cstring>
#include <iostream>

namespace {

// Lays out a line of text as a row of sprites cloned from one hidden template entity. Show grows
// the pool of clones to the text's length, then gives each used clone its frame, place and size,
// and turns off the surplus. Hide only switches visibility off, so the pool serves the next Show.
// Forget empties the slot of a sprite that is being deleted, which is why loops over the pool test
// for null.
constexpr const char* kGlyphEntity = entity_name::kGlyph;
// Glyphs are drawn a little narrower than their frame: the strip leaves a margin round each one.
constexpr float kAdvance = static_cast<float>(kGlyphWidth) * 0.85f;

// One single-frame animation per glyph, so selecting animation i shows glyph i.
void MakeGlyphAnimations(Sprite& sprite) {
    // Show passes each used sprite through here on each call; a matching animation count marks one
    // already prepared, so its list is not rebuilt.
    if (static_cast<int>(sprite.animations.size()) == kGlyphCount) {
        return;
    }
    sprite.animations.clear();
    for (int i = 0; i < kGlyphCount; ++i) {
        Animation glyph;
        glyph.name = std::string(1, kGlyphCharacters[i]);
        glyph.startFrame = i;
        glyph.endFrame = i;
        glyph.currentFrame = i;
        sprite.animations.push_back(glyph);
    }
    sprite.totalFrames = kGlyphCount;
}

// An entity without a sprite counts as missing. The flag is shared by every label, so the error is
// printed once per run, and not before an entity manager exists.
Entity* GlyphTemplate() {
    static bool reported = false;
    Entity* found = EntityManager::instance ? EntityManager::instance->FindByName(kGlyphEntity) : nullptr;
    if (found && found->GetComponent<Sprite>()) {
        // The template itself never shows: it only stands to be copied.
        found->GetComponent<Sprite>()->visible = false;
        return found;
    }
    if (!reported && EntityManager::instance) {
        reported = true;
        std::cerr << "Menus: no entity \"" << kGlyphEntity
                  << "\" with a sprite in this level; menu texts are not shown" << std::endl;
    }
    return nullptr;
}

} // namespace

// Lower case is folded to upper. A null character is kept from strchr, which would match the
// string's terminator and give an index past the last glyph; it gets frame 0, as unknown
// characters do.
int TextLabel::GlyphIndex(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* at = upper ? std::strchr(kGlyphCharacters, upper) : nullptr;
    return at ? static_cast<int>(at - kGlyphCharacters) : 0;
}

void TextLabel::Show(const std::string& text, const Vector3& position, Align align) {
    shown = text;
    Entity* source = nullptr;
    while (glyphs.size() < text.size()) {
        if (!source) {
            source = GlyphTemplate();
        }
        // A failed copy ends the growth only; the glyphs already in the pool are still laid out
        // below.
        if (!source || !EntityManager::instance) {
            break;
        }
        Entity* copy = EntityManager::instance->CloneEntity(source);
        Sprite* sprite = copy ? copy->GetComponent<Sprite>() : nullptr;
        if (!sprite) {
            break;
        }
        glyphs.push_back(sprite);
    }
    const float width = kAdvance * static_cast<float>(text.size());
    // Each glyph is centred in its own advance: three centred characters start 1.5 advances left
    // of the position, so their middles fall at -1, 0 and +1 advances from it.
    const float left = align == Align::Centre ? position.x - width * 0.5f : position.x;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Sprite* sprite = glyphs[i];
        if (!sprite) {
            continue;
        }
        const bool used = i < text.size();
        sprite->visible = used && text[i] != ' ';
        if (!used) {
            continue;
        }
        MakeGlyphAnimations(*sprite);
        sprite->SelectAnimation(GlyphIndex(text[i]));
        if (Transform* transform = sprite->owner ? sprite->owner->FindTransform() : nullptr) {
            transform->position = {left + kAdvance * (static_cast<float>(i) + 0.5f), position.y, position.z};
            transform->scale = {static_cast<float>(kGlyphWidth), static_cast<float>(kGlyphHeight), 1.0f};
            transform->ComputeMatrix();
        }
    }
}

void TextLabel::Hide() {
    shown.clear();
    for (Sprite* sprite : glyphs) {
        if (sprite) {
            sprite->visible = false;
        }
    }
}

void TextLabel::Forget(const Component& dying) {
    for (Sprite*& sprite : glyphs) {
        ForgetIfSame(sprite, dying);
    }
}
