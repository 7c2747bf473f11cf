// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Transform.h"

#include "entities/Entity.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <locale>

namespace {

// Degrees to radians in double precision, before the cosine and sine are taken.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Below this the y rotation's cosine counts as zero. The test is on the signed value, so every
// y angle with a negative cosine collapses too; sprites never turn about y, and files rely on it.
constexpr float kYCosineFloor = 0.000001f;

void CosSin(float degrees, float& c, float& s) {
    const double radians = static_cast<double>(degrees) * kDegreesToRadians;
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
}

// Whether the stream prints a float as plain %g with six digits in the "C" locale, the form
// AppendNumber writes.
bool PrintsPlainNumbers(const std::ostream& out) {
    const std::ios::fmtflags special = std::ios::floatfield | std::ios::showpos | std::ios::showpoint |
                                       std::ios::uppercase | std::ios::adjustfield;
    return (out.flags() & special) == 0 && out.precision() == 6 && out.width() == 0 &&
           out.getloc() == std::locale::classic();
}

// The number as the stream would print it, without the stream's per-number formatting work
// (a level prints nine of these per entity).
char* AppendNumber(char* at, char* end, float value) {
    return std::to_chars(at, end, static_cast<double>(value), std::chars_format::general, 6).ptr;
}

void PrintVector(const char* label, const Vector3& v) {
    std::ostream& out = std::cout;
    const size_t labelLength = std::strlen(label);
    // Room for the label and three numbers of at most 12 characters ("-1.17549e-38").
    char line[96];
    if (labelLength > 32 || !PrintsPlainNumbers(out)) {
        out << label << "<" << v.x << " , " << v.y << " , " << v.z << ">" << '\n';
        return;
    }
    // One line, one write. No flush: a level prints three of these per entity and the level
    // parse flushes once at its end.
    char* const end = line + sizeof(line);
    char* at = std::copy(label, label + labelLength, line);
    *at++ = '<';
    at = AppendNumber(at, end, v.x);
    at = std::copy_n(" , ", 3, at);
    at = AppendNumber(at, end, v.y);
    at = std::copy_n(" , ", 3, at);
    at = AppendNumber(at, end, v.z);
    *at++ = '>';
    *at++ = '\n';
    out.write(line, at - line);
}

// Rotations typed in the inspector are brought back into range once, as the editor's drags do.
float WrapOnce(float degrees) {
    if (degrees >= 360.0f) {
        return degrees - 360.0f;
    }
    if (degrees < 0.0f) {
        return degrees + 360.0f;
    }
    return degrees;
}

void WrapRotation(Component& component) {
    Vector3& rotation = static_cast<Transform&>(component).rotation;
    rotation = Vector3(WrapOnce(rotation.x), WrapOnce(rotation.y), WrapOnce(rotation.z));
}

// The rotation's row in the inspector: the three angles in one box, brought into range.
constexpr fields::Inspect kRotationRow = {
    .label = "Rotate:\t", .id = "##rotate", .widget = fields::Widget::Triple, .changed = &WrapRotation};

} // namespace

void Transform::Initialize() {
    type = CT_TRANSFORM;
}

void Transform::Update(float dt) {
    (void)dt;
    ComputeMatrix();
}

void Transform::ComputeMatrix() {
    Matrix4 t = Matrix4::Identity();
    t[3] = position.x;
    t[7] = position.y;
    t[11] = position.z;

    float c = 0.0f;
    float s = 0.0f;
    CosSin(rotation.x, c, s);
    Matrix4 rx = Matrix4::Identity();
    rx[5] = c;
    rx[6] = -s;
    rx[9] = s;
    rx[10] = c;

    CosSin(rotation.y, c, s);
    if (c < kYCosineFloor) {
        c = 0.0f;
    }
    Matrix4 ry = Matrix4::Identity();
    ry[0] = c;
    ry[2] = s;
    ry[8] = -s;
    ry[10] = c;

    CosSin(rotation.z, c, s);
    Matrix4 rz = Matrix4::Identity();
    rz[0] = c;
    rz[1] = -s;
    rz[4] = s;
    rz[5] = c;

    Matrix4 sm = Matrix4::Identity();
    sm[0] = scale.x;
    sm[5] = scale.y;
    sm[10] = scale.z;

    const Matrix4 r = (rz * ry) * rx;
    matrix = t * (r * sm);

    if (owner && owner->parent && owner->parent->transform) {
        matrix = owner->parent->transform->matrix * matrix;
    }
}

std::unique_ptr<Component> Transform::Deserialize(const tinyxml2::XMLElement* element) {
    auto result = std::make_unique<Transform>();
    fields::Read(result->Fields(), *result, element);
    PrintVector("Position:", result->position);
    PrintVector("Rotation:", result->rotation);
    PrintVector("Scale:", result->scale);
    result->type = CT_TRANSFORM;
    return result;
}

std::unique_ptr<Component> Transform::Create() {
    return std::make_unique<Transform>();
}

std::unique_ptr<Component> Transform::Clone() {
    auto copy = std::make_unique<Transform>();
    fields::Copy(Fields(), *this, *copy);
    // Drawn as it stands until its first update computes the matrix again.
    copy->matrix = matrix;
    return copy;
}

void Transform::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table Transform::Fields() const {
    // Files carry the factory key, not what GetID answers. A new transform is all zeros, scale
    // included: files always write the scale.
    static constexpr fields::Field kFields[] = {
        fields::Name("TransformID"),
        fields::Real<&Transform::position, &Vector3::x>(
            "PosX", 0.0f, fields::range::kPosition,
            {.label = "Transform: ", .id = "##Trans", .widget = fields::Widget::Triple}),
        fields::Real<&Transform::position, &Vector3::y>("PosY", 0.0f, fields::range::kPosition,
                                                        fields::kSharesTheBox),
        fields::Real<&Transform::position, &Vector3::z>("PosZ", 0.0f, fields::range::kPosition,
                                                        fields::kSharesTheBox),
        fields::Real<&Transform::rotation, &Vector3::x>("RotX", 0.0f, fields::range::kAngle, kRotationRow),
        fields::Real<&Transform::rotation, &Vector3::y>("RotY", 0.0f, fields::range::kAngle,
                                                        fields::kSharesTheBox),
        fields::Real<&Transform::rotation, &Vector3::z>("RotZ", 0.0f, fields::range::kAngle,
                                                        fields::kSharesTheBox),
        fields::Real<&Transform::scale, &Vector3::x>(
            "ScaleX", 0.0f, fields::range::kScale,
            {.label = "Scale: \t", .id = "##scale", .widget = fields::Widget::Triple}),
        fields::Real<&Transform::scale, &Vector3::y>("ScaleY", 0.0f, fields::range::kScale,
                                                     fields::kSharesTheBox),
        fields::Real<&Transform::scale, &Vector3::z>("ScaleZ", 0.0f, fields::range::kScale,
                                                     fields::kSharesTheBox),
    };
    return kFields;
}

// Letters swapped on purpose: code that recognises a transform by its ID compares with this.
std::string Transform::GetID() {
    return "TransfromID";
}
