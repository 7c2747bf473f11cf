// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Transform.h"
#include "entities/Entity.h"
#include "entities/XmlValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Checks how a Transform turns position, rotation in degrees and scale into a matrix, and how it
// is read from and written to XML. The matrix is a stored result that starts as all zeros, so the
// tests call Update before they look at it, and for a child they update the parent first. The
// matrix tests compare with points worked out by hand. The XML tests run Deserialize on a
// prototype, which returns a new component and prints a report to stdout, so they capture that
// output. Serialize and Clone are then checked against the same fields.
struct MatrixCase {
    const char* what;
    Vector3 position, rotation, scale;
    Vector3 local;    // a local point
    Vector3 expected; // where the matrix puts it
};

class TransformMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(TransformMatrixTest, MapsTheLocalPoint) {
    const MatrixCase& c = GetParam();
    Transform t;
    t.position = c.position;
    t.rotation = c.rotation;
    t.scale = c.scale;
    // Update builds the matrix from the three vectors. Without it the matrix would still be all
    // zeros and the identity case would fail.
    t.Update(0.01666f);
    const Vector3 p = t.matrix.TransformPoint(c.local);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.what;
}

// For a point on the x axis, the y rows show that a negative cosine becomes 0: at 120 degrees a
// plain rotation would give x = -0.5, but 0 is expected, while at 60 x stays 0.5. The last row
// scales (1, 1, 1) to (2, 3, 4); x 30 gives (2, 0.598, 4.964), y 45 gives (4.924, 0.598, 2.096), z
// 60 gives (1.944, 4.564, 2.096), and the position is added last. The labels become test names,
// which googletest requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    HandComputed, TransformMatrixTest,
    ::testing::Values(
        MatrixCase{"identity scale moves only", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 3, 4}},
        MatrixCase{"z 90 with scale 2", {10, 0, 0}, {0, 0, 90}, {2, 1, 1}, {1, 0, 0}, {10, 2, 0}},
        MatrixCase{"scale 0 collapses", {5, 5, 0}, {0, 0, 0}, {0, 0, 0}, {7, 8, 9}, {5, 5, 0}},
        MatrixCase{"x 90 turns y into z", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
        MatrixCase{"y 180 has zero width", {0, 0, 0}, {0, 180, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}},
        MatrixCase{
            "y 120 loses its cosine", {0, 0, 0}, {0, 120, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -0.8660254f}},
        MatrixCase{
            "y 60 keeps the cosine", {0, 0, 0}, {0, 60, 0}, {1, 1, 1}, {1, 0, 0}, {0.5f, 0, -0.8660254f}},
        MatrixCase{"y 270 collapses", {0, 0, 0}, {0, 270, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}},
        // Two and three axes at once: x turns first, then y, then z (x first then z gives
        // (-1, 0, 0) here); any other order moves the point elsewhere.
        MatrixCase{"x 90 then z 90", {0, 0, 0}, {90, 0, 90}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
        MatrixCase{"x 30 then y 45 then z 60, scaled and moved",
                   {1, 2, 3},
                   {30, 45, 60},
                   {2, 3, 4},
                   {1, 1, 1},
                   {2.944233f, 6.563662f, 5.095936f}}),
    [](const auto& param) { return test::ParamName(param.param.what); });

TEST(TransformTest, MatrixOrderIsTranslateRotateZYXScale) {
    Transform t;
    t.position = {1, 2, 3};
    t.rotation = {0, 0, 90};
    t.scale = {2, 3, 4};
    t.Update(0.0f);
    // Column x is the rotated, scaled x axis: (0, 2, 0); column y: (-3, 0, 0).
    EXPECT_NEAR(t.matrix.At(0, 0), 0.0f, 1e-6f);
    // At takes row, then column. Scale comes before rotation: the x axis grows to 2 and then turns
    // onto y. With rotation first, this entry would be 3 and the one at (0, 1) would be -2.
    EXPECT_NEAR(t.matrix.At(1, 0), 2.0f, 1e-6f);
    EXPECT_NEAR(t.matrix.At(0, 1), -3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t.matrix.At(2, 2), 4.0f);
    // The flat index runs row by row, four values to a row, so 3, 7 and 11 are the last column and
    // hold the position. They equal it unscaled: scaling after the move would give 2, 6 and 12.
    EXPECT_FLOAT_EQ(t.matrix[3], 1.0f);
    EXPECT_FLOAT_EQ(t.matrix[7], 2.0f);
    EXPECT_FLOAT_EQ(t.matrix[11], 3.0f);
    EXPECT_FLOAT_EQ(t.matrix[15], 1.0f);
}

TEST(TransformTest, ChildMatrixIsParentTimesOwn) {
    // A parent that moves, turns about all three axes and scales, and a child that turns and
    // scales too: the child's own matrix maps the point first, the parent's then. The other
    // order would put it at (3.628, 1.689, 0.592).
    Entity parent;
    auto* parentTransform = new Transform();
    parentTransform->position = {5, -2, 1};
    parentTransform->rotation = {20, 30, 90};
    parentTransform->scale = {2, 2, 1};
    parent.AddComponent(parentTransform);
    Entity child;
    auto* childTransform = new Transform();
    childTransform->position = {1, 0, 0};
    childTransform->rotation = {0, 0, 30};
    childTransform->scale = {1, 2, 1};
    child.AddComponent(childTransform);
    child.parent = &parent;

    // The parent goes first, so that its matrix is built before the child's Update needs it.
    parentTransform->Update(0.0f);
    childTransform->Update(0.0f);
    // The child maps (1, 1, 0) to (0.866, 2.232, 0). The parent scales that to (1.732, 4.464, 0),
    // turns it about x to (1.732, 4.195, 1.527), about y to (2.263, 4.195, 0.456) and about z to
    // (-4.195, 2.263, 0.456), then adds (5, -2, 1).
    const Vector3 p = childTransform->matrix.TransformPoint({1, 1, 0});
    EXPECT_NEAR(p.x, 0.805117f, 1e-5f);
    EXPECT_NEAR(p.y, 0.263406f, 1e-5f);
    EXPECT_NEAR(p.z, 1.456233f, 1e-5f);

    // Without the parent only the child's own matrix is left: (1 + cos 30 - 2 sin 30, sin 30 +
    // 2 cos 30, 0).
    child.parent = nullptr;
    // Clearing parent does not touch the stored matrix; the change shows only after another
    // Update.
    childTransform->Update(0.0f);
    const Vector3 own = childTransform->matrix.TransformPoint({1, 1, 0});
    EXPECT_NEAR(own.x, 0.866025f, 1e-5f);
    EXPECT_NEAR(own.y, 2.232051f, 1e-5f);
    EXPECT_NEAR(own.z, 0.0f, 1e-5f);
}

// The scale starts at 0, not 1, and the matrix is zero rather than identity, so a new Transform
// collapses every point until its scale is set and Update has run.
TEST(TransformTest, NewTransformIsAllZeros) {
    Transform t;
    EXPECT_EQ(t.type, CT_TRANSFORM);
    EXPECT_EQ(t.scale, Vector3(0, 0, 0));
    for (float v : t.matrix.m) {
        EXPECT_EQ(v, 0.0f);
    }
}

// A number may use an exponent, so "1.5e2" gives 150. Text that is no number, such as "abc", and a
// missing attribute both leave the field at 0.
TEST(TransformTest, DeserializeReadsNumbersAndPrintsThreeLines) {
    tinyxml2::XMLDocument doc;
    doc.Parse(
        R"(<Component Name="TransformID" PosX="1.5e2" PosY="abc" PosZ="-2" RotZ="45" ScaleX="2" ScaleY="0.5"/>)");
    Transform prototype;
    testing::internal::CaptureStdout();
    auto component = prototype.Deserialize(doc.FirstChildElement());
    const std::string out = testing::internal::GetCapturedStdout();
    // t only borrows the object: component owns it and has to stay alive while t is used.
    auto* t = dynamic_cast<Transform*>(component.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, Vector3(150, 0, -2));
    EXPECT_EQ(t->rotation, Vector3(0, 0, 45));
    EXPECT_EQ(t->scale, Vector3(2, 0.5f, 0)); // no ScaleZ: stays 0
    EXPECT_EQ(t->type, CT_TRANSFORM);
    EXPECT_EQ(out, "Position:<150 , 0 , -2>\nRotation:<0 , 0 , 45>\nScale:<2 , 0.5 , 0>\n");
    EXPECT_EQ(prototype.position, Vector3(0, 0, 0)); // the prototype itself is untouched
}

// The report prints each value kept as the console stream prints a float, whatever its size, and
// reads only the nine exact attribute names. A value past its key's range or not finite keeps 0.
TEST(TransformTest, DeserializePrintsValuesAsTheStreamDoes) {
    struct PrintCase {
        const char* text;
    };
    // The values sit around the limits and the printing format. 123456 is kept as a position but
    // is too big for a rotation or a scale. 999999.5 is kept as a position and prints as 1e+06, as
    // the stream shows six significant digits. 1e39 is finite as a double but does not fit in a
    // float.
    for (const PrintCase& c :
         {PrintCase{"0"}, PrintCase{"-0"}, PrintCase{"123456"}, PrintCase{"1234567"}, PrintCase{"0.1"},
          PrintCase{"-2.5e-7"}, PrintCase{"0.0001"}, PrintCase{"0.00001"}, PrintCase{"3.4e38"},
          PrintCase{"1e-45"}, PrintCase{"-1.17549e-38"}, PrintCase{"999999.5"}, PrintCase{"inf"},
          PrintCase{"-inf"}, PrintCase{"nan"}, PrintCase{"-nan"}, PrintCase{"1e39"}}) {
        tinyxml2::XMLDocument doc;
        // The same text goes to one position, one rotation and one scale key, each with its own
        // limit. PosXX, Pos, posY and ScaleW are near misses: a 5 in the report would mean that
        // one of them had been read.
        const std::string xmlText = std::string("<Component PosX=\"") + c.text + "\" RotY=\"" + c.text +
                                    "\" ScaleZ=\"" + c.text +
                                    "\" PosXX=\"5\" Pos=\"5\" posY=\"5\" ScaleW=\"5\"/>";
        ASSERT_EQ(doc.Parse(xmlText.c_str()), tinyxml2::XML_SUCCESS) << c.text;
        const double scanned = std::strtod(c.text, nullptr);
        // The limit is tested on the double, before the cast, because converting a value outside
        // the range of float is undefined. The limits are 1e6 for positions, 3600 for rotations
        // and 1e5 for scales, and a value equal to its limit is kept.
        const auto kept = [&](double limit) {
            return std::isfinite(scanned) && std::fabs(scanned) <= limit ? static_cast<float>(scanned) : 0.0f;
        };
        std::ostringstream expected;
        expected << "Position:<" << kept(1e6) << " , " << 0.0f << " , " << 0.0f << ">\n"
                 << "Rotation:<" << 0.0f << " , " << kept(3600.0) << " , " << 0.0f << ">\n"
                 << "Scale:<" << 0.0f << " , " << 0.0f << " , " << kept(1e5) << ">\n";
        Transform prototype;
        testing::internal::CaptureStdout();
        // Captured only to keep the messages out of the test output; their text is not checked
        // here.
        testing::internal::CaptureStderr();
        auto component = prototype.Deserialize(doc.FirstChildElement());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str()) << c.text;
    }
}

TEST(TransformTest, SerializeWritesTheFactoryKeyAndAllNineValues) {
    Transform t;
    t.position = {1234567, 0.5f, -3};
    t.rotation = {0, 90, 0};
    t.scale = {1, 1, 1};
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* element = doc.NewElement("Component");
    // An attribute that already exists shows whether Serialize replaces it or adds a second one.
    element->SetAttribute("PosX", "old");
    doc.InsertEndChild(element);
    t.Serialize(element);
    // The Name written to the file and the result of GetID are two different strings. The test
    // pins both, so one cannot be used in place of the other.
    EXPECT_STREQ(element->Attribute("Name"), "TransformID");
    EXPECT_EQ(t.GetID(), "TransfromID");
    // Six significant digits are written, so 1234567 is saved as 1234570.
    EXPECT_STREQ(element->Attribute("PosX"), "1.23457e+06");
    EXPECT_STREQ(element->Attribute("PosY"), "0.5");
    EXPECT_STREQ(element->Attribute("RotY"), "90");
    std::vector<std::string> order;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        order.push_back(a->Name());
    }
    // PosX existed already and is overwritten in place; the rest are appended in order.
    EXPECT_EQ(order, (std::vector<std::string>{"PosX", "Name", "PosY", "PosZ", "RotX", "RotY", "RotZ",
                                               "ScaleX", "ScaleY", "ScaleZ"}));
}

// The fields are compared exactly, which works because each value fits in six significant digits,
// is exact as a float and lies within its key's limit. Values added here have to meet the same
// conditions.
TEST(TransformTest, RoundTripKeepsEveryField) {
    Transform t;
    t.position = {12.5f, -7.25f, 3};
    t.rotation = {10, 20, 30};
    t.scale = {64, 32, 1};
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* element = doc.NewElement("Component");
    doc.InsertEndChild(element);
    t.Serialize(element);
    testing::internal::CaptureStdout();
    auto back = t.Deserialize(element);
    testing::internal::GetCapturedStdout();
    auto* r = static_cast<Transform*>(back.get());
    EXPECT_EQ(r->position, t.position);
    EXPECT_EQ(r->rotation, t.rotation);
    EXPECT_EQ(r->scale, t.scale);
}

TEST(TransformTest, CloneCopiesFieldsAndMatrix) {
    Transform t;
    t.position = {1, 2, 3};
    t.scale = {1, 1, 1};
    t.Update(0.0f);
    auto clone = t.Clone();
    auto* c = static_cast<Transform*>(clone.get());
    EXPECT_EQ(c->position, t.position);
    // The clone is never updated, so a 1 here can only come from the copied matrix; a new one
    // would hold 0.
    EXPECT_EQ(c->matrix[3], 1.0f);
    EXPECT_EQ(c->type, CT_TRANSFORM);
}

} // namespace
