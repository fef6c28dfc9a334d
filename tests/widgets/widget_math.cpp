// The range mapping, the hand curve asset, and the picture tilt that feeds the sheen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/assets.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "tests/widgets/hand_fixture.h"
#include "widgets/scriptable_objects/curve_parameters.h"
#include "widgets/shader_code.h"
#include "widgets/utility/extension_methods.h"

using widgets::ExtensionMethods;
using widgets::ShaderCode;

TEST(WidgetRemap, MapsLinearlyWithoutClamping) {
  struct Case {
    float value, from1, to1, from2, to2, expected;
  } cases[] = {
      {5, 0, 10, 0, 1, 0.5f},        // inside
      {-20, -20, 20, -0.5f, 0.5f, -0.5f},
      {90, -20, 20, -0.5f, 0.5f, 2.25f},  // beyond the source range: no clamp
      {3, 0, 6, 10, 0, 5},           // a falling target range
      {0, 0, 4, 0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected)
        << c.value << " from [" << c.from1 << ", " << c.to1 << "]";
  // An empty source range is not guarded: the caller gets a non-finite value.
  EXPECT_FALSE(std::isfinite(ExtensionMethods::Remap(1, 0, 0, 0, 1)));
}

TEST(WidgetHandCurve, TheDemoArchPeaksInTheMiddleAndHoldsItsEndsBeyondTheKeys) {
  std::string error;
  auto curve = engine::Assets::Load<widgets::CurveParameters>("data/widgets/hand_curve.json", &error);
  ASSERT_NE(curve, nullptr) << error;
  struct Case {
    float t, positioning, rotation;
  } cases[] = {
      {0.0f, 0.0f, 0.1f},     // at the keys
      {0.5f, 1.0f, 0.0f},
      {1.0f, 0.0f, -0.1f},
      {0.25f, 0.75f, 0.05f},  // between them: the Hermite segments of the keys' slopes
      {-1.0f, 0.0f, 0.1f},    // beyond them the end values hold
      {2.0f, 0.0f, -0.1f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(curve->positioning.Evaluate(c.t), c.positioning, 1e-5f) << c.t;
    EXPECT_NEAR(curve->rotation.Evaluate(c.t), c.rotation, 1e-5f) << c.t;
  }
  EXPECT_FLOAT_EQ(curve->positioningInfluence, 0.1f);
  EXPECT_FLOAT_EQ(curve->rotationInfluence, 10.0f);
}

TEST(WidgetShaderCode, TiltAnglesMapOntoTheSheenWithoutClamping) {
  struct Case {
    float x, y, outX, outY;
  } cases[] = {
      {20, -20, 0.5f, -0.5f},
      {90, -90, 2.25f, -2.25f},
      {340, 0, -0.5f, 0},        // read as -20
      {120, 250, 2.25f, -2.25f}, // past a quarter turn the angle is held at +-90
      {-380, 10, -0.5f, 0.25f},  // stored outside 0..360
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    engine::Vec4 v = ShaderCode::RotationProperty(c.x, c.y);
    EXPECT_NEAR(v.x, c.outX, 1e-5f) << c.x;
    EXPECT_NEAR(v.y, c.outY, 1e-5f) << c.y;
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
  }
}

namespace {
struct WidgetShaderCodeScene : widgetstest::HandFixture {};
}  // namespace

TEST_F(WidgetShaderCodeScene, EachPictureTiltsItsOwnCopyOfTheMaterial) {
  BuildRow(2);
  auto picture = [&](int i) {
    return cards[i]->cardVisual->gameObject().FindChild("Shake Parent")->FindChild("Tilt Parent")->FindChild("Picture");
  };
  auto* a = picture(0)->GetComponent<ShaderCode>();
  auto* b = picture(1)->GetComponent<ShaderCode>();
  ASSERT_NE(a->material(), nullptr);
  ASSERT_NE(b->material(), nullptr);
  EXPECT_NE(a->material(), b->material());
  std::string error;
  auto shared = engine::Assets::Load<engine::Material>("data/materials/card_tilt.json", &error);
  EXPECT_NE(a->material(), shared);
  EXPECT_EQ(picture(0)->GetComponent<engine::ui::Image>()->material, a->material());

  picture(0)->transform().SetLocalEulerAngles({20, -90, 0});
  Frame();
  engine::Vec4 ra = a->material()->GetVector("_Rotation");
  EXPECT_NEAR(ra.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ra.y, -2.25f, 1e-4f);
  EXPECT_EQ(b->material()->GetVector("_Rotation"), (engine::Vec4{0, 0, 0, 0}));
  EXPECT_EQ(shared->GetVector("_Rotation"), (engine::Vec4{0, 0, 0, 0}));
}
