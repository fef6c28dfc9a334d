// Keyframe curves: Hermite segments between keys, end values held outside them, and the
// scene data form [[time, value, inTangent, outTangent], ...].

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/world.h"
#include "engine/data/animation_curve.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"

namespace {

namespace fs = std::filesystem;
using engine::AnimationCurve;
using engine::Keyframe;

// Checks AnimationCurve in two ways: built in code and evaluated directly, then read from scene
// files by the loader. For the second, a registered component carries a single curve field, and
// the fixture points the asset root at a temporary folder, writes a project and a one-object scene
// there, and loads the scene into a World. The asset root is shared by the whole process, so the
// fixture saves it before changing it and puts it back afterwards.
struct CurveHolder : engine::Component {
  static constexpr std::string_view kTypeName = "CurveHolder";
  // The default has two keys, so a field the data replaced can be told from one it left alone.
  AnimationCurve curve{{0, 0, 0, 0}, {1, 1, 0, 0}};
};

ENGINE_REGISTER(CurveTestTypes) {
  engine::RegisterComponent<CurveHolder>("CurveHolder").Field("curve", &CurveHolder::curve);
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  const AnimationCurve smooth{{0, 0, 0, 0}, {1, 1, 0, 0}};   // 3t² − 2t³
  const AnimationCurve line{{0, 0, 1, 1}, {1, 1, 1, 1}};     // slopes of 1: the straight line
  const AnimationCurve steep{{0, 0, 0, 4}, {2, 0, -4, 0}};   // 4 leaving the first key, over two seconds
  const AnimationCurve threeKeys{{0, 0, 0, 0}, {1, 2, 0, 0}, {3, -2, 0, 0}};
  struct Case {
    const char* what;
    // Refers to a curve declared above in the same test, which outlives the table.
    const AnimationCurve& curve;
    float t;
    float expected;
  };
  // The quarter point is 3/16 − 2/64 = 0.15625, which a straight line would miss. In threeKeys,
  // time 2 is halfway from (1, 2) to (3, -2) with flat tangents, so the value is their mean, 0.
  const Case cases[] = {
      {"smooth start", smooth, 0.0f, 0.0f},
      {"smooth middle", smooth, 0.5f, 0.5f},
      {"smooth quarter", smooth, 0.25f, 0.15625f},
      {"smooth end", smooth, 1.0f, 1.0f},
      {"held before the first key", smooth, -3.0f, 0.0f},
      {"held after the last key", smooth, 7.0f, 1.0f},
      {"unit slopes make a line", line, 0.3f, 0.3f},
      // h10(0.5) = 0.125, times dt 2 times slope 4; h11(0.5) = -0.125, times dt 2 times -4.
      {"tangents scale with the segment's length", steep, 1.0f, 2.0f},
      {"second segment of three keys", threeKeys, 2.0f, 0.0f},
      {"a middle key is hit exactly", threeKeys, 1.0f, 2.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.curve.Evaluate(c.t), c.expected) << c.what;
}

TEST(AnimationCurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve single{{2, 5, 1, 1}};
  EXPECT_EQ(single.Evaluate(-1.0f), 5.0f);
  EXPECT_EQ(single.Evaluate(9.0f), 5.0f);
  // Keys given out of order are sorted; two keys at one time make a step, not a division by zero.
  const AnimationCurve step{{1, 1, 0, 0}, {0, 0, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}};
  // Sorted, the keys run (0, 0), (1, 1), (1, 3), (2, 3). The two at time 1 must keep the order
  // they were given in: the first ends the rising segment, so 0.5 gives half of 1. Swapped, that
  // segment would rise to 3 and give 1.5.
  EXPECT_EQ(step.keys().front().time, 0.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 0.5f);
  // At the shared time itself the later key wins: 3, not 1.
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 3.0f);
  EXPECT_FALSE(std::isnan(step.Evaluate(0.999999f)));
}

class AnimationCurveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("dravolen_curve_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    oldRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(root_.string());
    std::ofstream(root_ / "project.json") << R"({"tags": ["Untagged"], "layers": ["Default"], "ignoredLayerPairs": [], "sortingLayers": ["Default"], "firstScene": "C"})";
  }
  void TearDown() override {
    engine::Assets::SetRoot(oldRoot_);
    fs::remove_all(root_);
  }
  // Loads a scene whose one CurveHolder gets `curve` (JSON text) as its field.
  bool LoadWith(engine::World& w, const std::string& curve) {
    std::ofstream(root_ / "scenes/C.json")
        << R"({"name": "C", "objects": [{"name": "A", "components": [{"type": "CurveHolder", "fields": {"curve": )"
        << curve << "}}]}]}";
    // The temporary stream above closes at the end of its statement, so the file is complete
    // before the loader opens it.
    return w.LoadSceneNow("C");
  }

  fs::path root_;
  std::string oldRoot_;
};

TEST_F(AnimationCurveDataTest, ReadsKeysFromSceneData) {
  engine::World w;
  ASSERT_TRUE(LoadWith(w, "[[1, 1, 0.5, 0], [0, 0, 0, 2], [2.5, -1, 3, 4]]"));
  const AnimationCurve& curve = w.FindObject("A")->GetComponent<CurveHolder>()->curve;
  // The data lists time 1 before time 0; the loaded keys must come out in time order.
  const std::vector<Keyframe> expected = {{0, 0, 0, 2}, {1, 1, 0.5f, 0}, {2.5f, -1, 3, 4}};
  EXPECT_EQ(curve.keys(), expected);
  engine::World empty;
  ASSERT_TRUE(LoadWith(empty, "[]"));
  EXPECT_TRUE(empty.FindObject("A")->GetComponent<CurveHolder>()->curve.keys().empty());
}

TEST_F(AnimationCurveDataTest, BadKeysFailWithThePathOfTheKey) {
  struct Case {
    const char* curve;
    const char* fragment;
  };
  const Case cases[] = {
      {"3", "fields.curve: expected a list of keys [time, value, inTangent, outTangent], got 3"},
      {"[[0, 0, 0, 0], [1, 1, 0]]", "fields.curve[1]: expected a key [time, value, inTangent, outTangent]"},
      {"[[0, 0, 0, 0, 0]]", "fields.curve[0]: expected a key"},
      {"[[0, \"one\", 0, 0]]", "fields.curve[0]: expected a key"},
      {"[{\"time\": 0}]", "fields.curve[0]: expected a key"},
      {"[[0, 1e39, 0, 0]]", "fields.curve[0]: expected a key [time, value, inTangent, outTangent] of four finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    engine::World w;
    // Starts empty for each case, so the count below belongs to this load alone.
    engine::Log::Capture log;
    EXPECT_FALSE(LoadWith(w, c.curve));
    // An assertion, not an expectation: it ends the test before Entries()[0] could index an empty
    // list.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& message = log.Entries()[0].text;
    EXPECT_NE(message.find("scenes/C.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
  }
}

TEST_F(AnimationCurveDataTest, ACopiedCurveIsIndependent) {
  engine::World w;
  ASSERT_TRUE(LoadWith(w, "[[0, 0, 0, 0], [1, 4, 0, 0]]"));
  engine::SceneObject* copy = w.Instantiate(*w.FindObject("A"));
  ASSERT_NE(copy, nullptr);
  // 4 shows that the copy took the loaded curve; the component's default would give 1 here.
  EXPECT_FLOAT_EQ(copy->GetComponent<CurveHolder>()->curve.Evaluate(1.0f), 4.0f);
  copy->GetComponent<CurveHolder>()->curve = AnimationCurve{{0, 9, 0, 0}};
  EXPECT_FLOAT_EQ(w.FindObject("A")->GetComponent<CurveHolder>()->curve.Evaluate(1.0f), 4.0f);
}

}  // namespace
