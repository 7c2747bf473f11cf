// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Fields.h"

#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <cstring>
#include <type_traits>

namespace fields {

namespace {

// Calls use(value, fallback) with the row's storage in the component and its default, each of the
// row's own type; the one place that knows where each kind keeps its value. Name and Count rows
// store nothing.
template <typename Use> void WithValue(const Field& field, Component& component, Use&& use) {
    // Only the accessor for the row's kind may be called: the row builders leave the other
    // function pointers null. The component must be of the class the table describes, since the
    // accessors cast to it without a check.
    switch (field.kind) {
    case Kind::Real:
        use(*field.real(component), field.realDefault);
        break;
    case Kind::Int:
        use(*field.integer(component), field.intDefault);
        break;
    case Kind::BoolWord:
    case Kind::BoolDigit:
        use(*field.boolean(component), field.boolDefault);
        break;
    case Kind::String:
        use(*field.text(component), field.textDefault);
        break;
    case Kind::Name:
    case Kind::Count:
        break;
    }
}

template <typename Value> using Plain = std::remove_cvref_t<Value>;

// The component's ID (the element's "Name") names the value in a report.
void ReadValue(const Field& field, Component& component, const tinyxml2::XMLElement* element, const char* id,
               const char* text) {
    // The lambda is compiled for all four storage types, so if constexpr drops the branches whose
    // scan would not fit the type. The fallback goes unused because Read has already stored it.
    WithValue(field, component, [&](auto& value, auto) {
        using Value = Plain<decltype(value)>;
        if constexpr (std::is_same_v<Value, float>) {
            xml::ScanReal(text, value, field.range, element, id, field.key);
        } else if constexpr (std::is_same_v<Value, int>) {
            xml::ScanInt(text, value, field.range, element, id, field.key);
        } else if constexpr (std::is_same_v<Value, bool>) {
            xml::ScanBool(text, value);
        } else {
            value = text;
        }
    });
}

} // namespace

void Read(Table table, Component& component, const tinyxml2::XMLElement* element) {
    // The defaults go in first, so a missing key or a refused value needs no handling later; with
    // a null element the work ends here.
    for (const Field& field : table) {
        WithValue(field, component, [](auto& value, auto fallback) { value = fallback; });
    }
    const char* id = element ? element->Attribute("Name") : nullptr;
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const Field* field = Find(table, attribute->Name());
        if (field && field->IsRead()) {
            ReadValue(*field, component, element, id, attribute->Value());
        }
    }
}

void Write(Table table, Component& component, tinyxml2::XMLElement* element) {
    for (const Field& field : table) {
        if (field.kind == Kind::Name) {
            xml::SetString(element, field.key, field.textDefault);
        } else if (field.kind == Kind::Count) {
            xml::SetInt(element, field.key, field.count(component));
        }
        // Does nothing for the Name and Count rows handled above, so they need no early continue.
        WithValue(field, component, [&](const auto& value, auto) {
            using Value = Plain<decltype(value)>;
            if constexpr (std::is_same_v<Value, float>) {
                xml::SetReal(element, field.key, value);
            } else if constexpr (std::is_same_v<Value, int>) {
                xml::SetInt(element, field.key, value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                // Both boolean kinds store a bool, so the type alone cannot choose between the two
                // spellings; the kind does.
                if (field.kind == Kind::BoolWord) {
                    xml::SetBoolWord(element, field.key, value);
                } else {
                    xml::SetBoolDigit(element, field.key, value);
                }
            } else {
                xml::SetString(element, field.key, value);
            }
        });
    }
}

void Copy(Table table, Component& from, Component& to) {
    for (const Field& field : table) {
        if (!field.copied) {
            continue;
        }
        WithValue(field, to, [&](auto& target, auto) {
            WithValue(field, from, [&](const auto& source, auto) {
                // Both calls use the same row, so the types agree at run time. The test is there
                // because the nested lambdas are compiled for mixed pairs too, such as a string
                // into a float, which would not build.
                if constexpr (std::is_same_v<Plain<decltype(target)>, Plain<decltype(source)>>) {
                    target = source;
                }
            });
        });
    }
}

// The first matching row wins, so a second row with the same key would keep its default in Read.
const Field* Find(Table table, const char* key) {
    for (const Field& field : table) {
        if (std::strcmp(field.key, key) == 0) {
            return &field;
        }
    }
    return nullptr;
}

std::string Text(const Field& field, Component& component) {
    tinyxml2::XMLDocument scratch;
    tinyxml2::XMLElement* element = scratch.NewElement("Component");
    // Going through Write with a table of one row gives the file's own form: a true value comes
    // out as "true" for a BoolWord row and as "1" for a BoolDigit row.
    Write(Table(&field, 1), component, element);
    const char* text = element->Attribute(field.key);
    // The text belongs to scratch, which dies on return, so it is handed back as a copy.
    return text ? text : "";
}

} // namespace fields
