// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keys of a component class, described once in a table beside the class: each row names a
// key of the level file, says how its value is stored there, its default and whether a copy
// takes it. Reading, writing, copying, the editor's inspector and the level checker all walk
// the same rows, so a new key is one new row. Children elements (beats, waypoints, animations)
// have rules of their own and stay with their class.
#include "entities/XmlValues.h"

#include <span>
#include <string>
#include <type_traits>

namespace tinyxml2 {
class XMLElement;
}

class Component;

namespace fields {

// How a row's value is stored in the file; every value rule is XmlValues'.
enum class Kind {
    Name,      // the "Name" key: the class's ID string, written where the row stands, never read
    Real,      // a float scanned with "%lf", written with "%g"
    Int,       // "%d"
    BoolWord,  // written "true" / "false"
    BoolDigit, // written "1" / "0"
    String,
    Count, // a number the class works out (how many beats), written only
};

// How the inspector offers a row. Rows the file stores are all offered unless they say Hidden.
enum class Widget {
    Box,         // a text box of the kind's type (steps for ints)
    Slider,      // a slider between low and high
    Triple,      // this row and the two after it (x, y, z) in one box of three reals
    Colour,      // this row and the three after it (red, green, blue, alpha) in one colour picker
    NumberBox,   // a boolean typed as a number: 0 is false, anything else true
    TextureName, // a string chosen from the loaded textures
    MusicName,   // a string chosen from the music list
    EffectName,  // a string chosen from the effect list
    Hidden,      // no inspector row of its own: the class's own rows show it, or it cannot be edited
};

struct Inspect {
    const char* label = nullptr; // the text before the widget
    const char* id = nullptr;    // the widget's id ("##..." hides it)
    Widget widget = Widget::Box;
    float step = 0.0f; // ints: step 1 when 0; reals: no buttons when 0
    float fastStep = 0.0f;
    float low = 0.0f; // sliders
    float high = 1.0f;
    float shown = 1.0f; // reals: the inspector shows the value times this
    // Called after the designer changed the value, for a class that must follow at once.
    void (*changed)(Component&) = nullptr;
};

// The rows after the first of a Triple or a Colour: the first row's box shows them.
constexpr Inspect kSharesTheBox = {.widget = Widget::Hidden};

struct Field {
    const char* key = "";
    Kind kind = Kind::Real;
    // Where the value lives in a component of the class; the one for the row's kind is set.
    float* (*real)(Component&) = nullptr;
    int* (*integer)(Component&) = nullptr;
    bool* (*boolean)(Component&) = nullptr;
    std::string* (*text)(Component&) = nullptr;
    int (*count)(Component&) = nullptr;
    // The value a component read from an element without the key has.
    float realDefault = 0.0f;
    int intDefault = 0;
    bool boolDefault = false;
    const char* textDefault = ""; // also the ID string of a Name row
    // The values a Real or Int row may take from a file; what lies outside is reported and
    // keeps the default (or is clamped, for a range that says so).
    xml::Range range;
    // False for a value the copy works out again rather than takes.
    bool copied = true;
    Inspect inspect;

    // True for rows whose key the class reads back from the file.
    bool IsRead() const { return kind != Kind::Name && kind != Kind::Count; }
};

using Table = std::span<const Field>;

// Sets every row read from the file to its default, then to the element's value where the
// element holds the key, it scans and it lies in the row's range. One pass over the attributes: levels hold
// thousands of components, and names are unique within an element.
void Read(Table table, Component& component, const tinyxml2::XMLElement* element);
// Writes the rows in table order, which is the attribute order of the files.
void Write(Table table, Component& component, tinyxml2::XMLElement* element);
// Copies every row marked copied from one component of the class to another.
void Copy(Table table, Component& from, Component& to);
// The row of a key, or null.
const Field* Find(Table table, const char* key);
// The row's value as the file would hold it (for messages and tests).
std::string Text(const Field& field, Component& component);

namespace detail {

template <typename Member> struct MemberOf;
template <typename Class, typename Type> struct MemberOf<Type Class::*> {
    using ClassType = Class;
    using ValueType = Type;
};

template <auto First, auto... Rest, typename Object> auto& Follow(Object& object) {
    if constexpr (sizeof...(Rest) == 0) {
        return object.*First;
    } else {
        return Follow<Rest...>(object.*First);
    }
}

// The storage of a path of members, starting from the class of the first one: a field of the
// class (&Sprite::textureName) or of a member of it (&ElectricCat::endPosition, &Vector3::x).
template <typename Value, auto First, auto... Rest> Value* At(Component& component) {
    using Class = typename MemberOf<decltype(First)>::ClassType;
    auto& value = Follow<First, Rest...>(static_cast<Class&>(component));
    static_assert(std::is_same_v<std::remove_reference_t<decltype(value)>, Value>,
                  "the row's kind does not match the member's type");
    return &value;
}

} // namespace detail

constexpr Field Name(const char* id) {
    Field field;
    field.key = "Name";
    field.kind = Kind::Name;
    field.textDefault = id;
    field.copied = false;
    field.inspect.widget = Widget::Hidden;
    return field;
}

// A real reached by a function of the class's own (an element of an array).
constexpr Field RealAt(const char* key, float* (*at)(Component&), float fallback, xml::Range range,
                       Inspect inspect = {}) {
    Field field;
    field.key = key;
    field.kind = Kind::Real;
    field.real = at;
    field.realDefault = fallback;
    field.range = range;
    field.inspect = inspect;
    return field;
}

template <auto... Path>
constexpr Field Real(const char* key, float fallback, xml::Range range, Inspect inspect = {}) {
    return RealAt(key, &detail::At<float, Path...>, fallback, range, inspect);
}

template <auto... Path>
constexpr Field Int(const char* key, int fallback, xml::Range range, Inspect inspect = {}) {
    Field field;
    field.key = key;
    field.kind = Kind::Int;
    field.integer = &detail::At<int, Path...>;
    field.intDefault = fallback;
    field.range = range;
    field.inspect = inspect;
    return field;
}

template <auto... Path> constexpr Field BoolWord(const char* key, bool fallback, Inspect inspect = {}) {
    Field field;
    field.key = key;
    field.kind = Kind::BoolWord;
    field.boolean = &detail::At<bool, Path...>;
    field.boolDefault = fallback;
    field.inspect = inspect;
    return field;
}

template <auto... Path> constexpr Field BoolDigit(const char* key, bool fallback, Inspect inspect = {}) {
    Field field = BoolWord<Path...>(key, fallback, inspect);
    field.kind = Kind::BoolDigit;
    return field;
}

template <auto... Path> constexpr Field String(const char* key, const char* fallback, Inspect inspect = {}) {
    Field field;
    field.key = key;
    field.kind = Kind::String;
    field.text = &detail::At<std::string, Path...>;
    field.textDefault = fallback;
    field.inspect = inspect;
    return field;
}

constexpr Field Count(const char* key, int (*count)(Component&)) {
    Field field;
    field.key = key;
    field.kind = Kind::Count;
    field.count = count;
    field.copied = false;
    field.inspect.widget = Widget::Hidden;
    return field;
}

// Ranges shared by many rows, far beyond what any level uses and short of what breaks the
// arithmetic of the systems that read them (a float's precision at the world's edge, a slot count
// times eight bars in an int).
namespace range {
inline constexpr xml::Range kPosition{-1e6, 1e6};    // world units
inline constexpr xml::Range kAngle{-3600.0, 3600.0}; // degrees, ten turns either way
inline constexpr xml::Range kScale{-1e5, 1e5};       // a negative scale mirrors
inline constexpr xml::Range kSize{0.0, 1e5};         // widths, heights, radii, distances
inline constexpr xml::Range kSpeed{0.0, 1e5};        // world units a second
inline constexpr xml::Range kSeconds{0.0, 3600.0};   // delays, lifetimes, rates
inline constexpr xml::Range kUnit{0.0, 1.0, true};   // colour channels: clamped
// Slots a bar is cut into (0: none); beyond 1000 a slot is shorter than a frame at any tempo the
// game plays.
inline constexpr xml::Range kTotalBeat{0.0, 1000.0};
inline constexpr xml::Range kIndex{0.0, 1000.0};  // sections, button numbers, animations
inline constexpr xml::Range kCount{0.0, 10000.0}; // particles at once
} // namespace range

// Marks a row as one the inspector leaves to the class's own rows.
constexpr Field Hidden(Field field) {
    field.inspect.widget = Widget::Hidden;
    return field;
}

} // namespace fields
