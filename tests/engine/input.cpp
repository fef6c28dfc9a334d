/*
 * Tests the static input state by feeding it raw key, touch, mouse and text events and reading it
 * back after a frame. Fed events become visible when the next world frame runs, so the order is
 * feed, run a frame, then query. Since the state outlives a test, the fixture resets it before and
 * after each one.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

using engine::Input;
using engine::KeyCode;

namespace {
struct InputTest : ::testing::Test {
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  engine::World world;
  // Publishes what was fed since the last frame and ends the one-frame states of the frame before.
  void Frame() { world.RunFrame(1.0 / 60); }
};
}  // namespace

TEST_F(InputTest, AxesFromArrowsAndWasd) {
  struct Case {
    std::vector<KeyCode> keys;
    float h, v;
  };
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{KeyCode::RightArrow}, 1, 0},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::DownArrow}, 0, -1},
      {{KeyCode::D, KeyCode::RightArrow}, 1, 0},  // two keys for one side still read 1
      {{KeyCode::A, KeyCode::D}, 0, 0},           // opposite keys cancel
      {{KeyCode::UpArrow, KeyCode::LeftArrow}, -1, 1},
  };
  for (const auto& c : cases) {
    // Keys stay held until released, so without this reset those of one case would leak into the
    // next.
    Input::Reset();
    for (KeyCode k : c.keys) Input::FeedKey(k, true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.h);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.v);
  }
  // Up and Left are still held from the last case, yet this axis reads 0.
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
}

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
  Input::FeedKey(KeyCode::R, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));  // not before the frame starts
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  Input::FeedKey(KeyCode::R, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  // A repeat of a held key is no new press.
  Input::FeedKey(KeyCode::R, true);
  // This frame takes in the real press; the feed after it is the repeat.
  Frame();
  Input::FeedKey(KeyCode::R, true);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
}

TEST_F(InputTest, TouchPhasesAndFingers) {
  Input::FeedTouchDown(3, {10, 20});
  Input::FeedTouchDown(5, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
  Input::FeedTouchMove(3, {15, 20});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  // The delta is the move since the previous frame: 15 - 10 = 5 in x.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (engine::Vec2{5, 0}));
  EXPECT_EQ(Input::GetTouch(1).phase, engine::TouchPhase::Stationary);
  Input::FeedTouchUp(3, {15, 20});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  // An ended touch is reported for one frame and then dropped, which moves finger 5 from index 1
  // to index 0. Identify a finger by fingerId, not by index.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
}

TEST_F(InputTest, MouseButtonsAndText) {
  Input::FeedMouseMove({40, 50});
  Input::FeedMouseButton(0, true);
  Input::FeedText("é");
  Frame();
  EXPECT_EQ(Input::mousePosition(), (engine::Vec2{40, 50}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::inputString(), "é");
  // Typed text lasts one frame, while the button stays held until a release is fed.
  Frame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_TRUE(Input::GetMouseButton(0));
}
