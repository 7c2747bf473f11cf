// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Fields.h"

#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <cstring>

namespace fields {

namespace {

void SetDefault(const Field& field, Component& component) {
    switch (field.kind) {
    case Kind::Real:
        *field.real(component) = field.realDefault;
        break;
    case Kind::Int:
        *field.integer(component) = field.intDefault;
        break;
    case Kind::BoolWord:
    case Kind::BoolDigit:
        *field.boolean(component) = field.boolDefault;
        break;
    case Kind::String:
        *field.text(component) = field.textDefault;
        break;
    case Kind::Name:
    case Kind::Count:
        break;
    }
}

void ReadValue(const Field& field, Component& component, const char* text) {
    switch (field.kind) {
    case Kind::Real:
        xml::ScanReal(text, *field.real(component));
        break;
    case Kind::Int:
        xml::ScanInt(text, *field.integer(component));
        break;
    case Kind::BoolWord:
    case Kind::BoolDigit:
        xml::ScanBool(text, *field.boolean(component));
        break;
    case Kind::String:
        *field.text(component) = text;
        break;
    case Kind::Name:
    case Kind::Count:
        break;
    }
}

} // namespace

void Read(Table table, Component& component, const tinyxml2::XMLElement* element) {
    for (const Field& field : table) {
        SetDefault(field, component);
    }
    for (const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next()) {
        const Field* field = Find(table, attribute->Name());
        if (field && field->IsRead()) {
            ReadValue(*field, component, attribute->Value());
        }
    }
}

void Write(Table table, Component& component, tinyxml2::XMLElement* element) {
    for (const Field& field : table) {
        switch (field.kind) {
        case Kind::Name:
            xml::SetString(element, field.key, field.textDefault);
            break;
        case Kind::Real:
            xml::SetReal(element, field.key, *field.real(component));
            break;
        case Kind::Int:
            xml::SetInt(element, field.key, *field.integer(component));
            break;
        case Kind::BoolWord:
            xml::SetBoolWord(element, field.key, *field.boolean(component));
            break;
        case Kind::BoolDigit:
            xml::SetBoolDigit(element, field.key, *field.boolean(component));
            break;
        case Kind::String:
            xml::SetString(element, field.key, *field.text(component));
            break;
        case Kind::Count:
            xml::SetInt(element, field.key, field.count(component));
            break;
        }
    }
}

void Copy(Table table, Component& from, Component& to) {
    for (const Field& field : table) {
        if (!field.copied) {
            continue;
        }
        switch (field.kind) {
        case Kind::Real:
            *field.real(to) = *field.real(from);
            break;
        case Kind::Int:
            *field.integer(to) = *field.integer(from);
            break;
        case Kind::BoolWord:
        case Kind::BoolDigit:
            *field.boolean(to) = *field.boolean(from);
            break;
        case Kind::String:
            *field.text(to) = *field.text(from);
            break;
        case Kind::Name:
        case Kind::Count:
            break;
        }
    }
}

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
    Write(Table(&field, 1), component, element);
    const char* text = element->Attribute(field.key);
    return text ? text : "";
}

} // namespace fields
