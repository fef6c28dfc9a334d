/*
 * Gives the UI tests a fixture that owns a world on a 540 x 960 screen, builds canvases and rects
 * in it, and drives it by fed touches and fixed-length frames. Input and display state is static,
 * so it is reset around each test. Touch helpers feed one event and then run a frame, so a test
 * can check the outcome as soon as they return.
 */
#pragma once
// A headless world with a screen, a canvas and helpers to place rects and feed pointers.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_layout.h"

namespace uitest {

using engine::Vec2;
using engine::Vec3;

// A plain graphic: a white rectangle.
class Box : public engine::ui::Graphic {
 public:
  void PopulateMesh(engine::ui::UiMesh& mesh) const override {
    mesh.AddRect(engine::ui::RectLayout::GetRect(rectTransform()), nullptr, {0, 1}, {1, 0}, color);
  }
};

struct UiFixture : ::testing::Test {
  UiFixture() {
    engine::Input::Reset();
    engine::Display::Reset();
    // Half the scaler's 1080 x 1920, so one canvas unit is half a pixel. This runs before a
    // derived fixture's members are built, so they can already make canvases.
    engine::Display::SetScreenSize(540, 960);
  }
  ~UiFixture() override {
    engine::Input::Reset();
    engine::Display::Reset();
  }

  engine::World world;

  // A screen canvas with the 1080 x 1920 scaler and hit testing.
  engine::SceneObject* MakeCanvas(const std::string& name = "Canvas", float match = 0.0f) {
    auto* o = world.CreateObject(name, nullptr, true);
    o->AddComponent<engine::ui::Canvas>();
    // At 540 x 960 both ratios are 0.5, so the match value matters only once a test changes the
    // screen's shape.
    o->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = match;
    o->AddComponent<engine::ui::GraphicRaycaster>();
    return o;
  }

  // With the default centred anchors and pivot, position is the offset between centres: on the
  // canvas, x -200 with width 300 covers pixels 95 to 245.
  engine::SceneObject* MakeRect(const std::string& name, engine::SceneObject* parent, Vec2 anchoredPosition,
                                Vec2 size, Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                                Vec2 pivot = {0.5f, 0.5f}) {
    auto* o = world.CreateObject(name, parent, true);
    auto* rt = o->rectTransform();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(size);
    return o;
  }

  // A rect with a white box graphic.
  Box* MakeBox(const std::string& name, engine::SceneObject* parent, Vec2 anchoredPosition, Vec2 size) {
    return MakeRect(name, parent, anchoredPosition, size)->AddComponent<Box>();
  }

  void Frame() { world.RunFrame(1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  void Down(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchDown(finger, p);
    Frame();
  }
  void Move(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchMove(finger, p);
    Frame();
  }
  void Up(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchUp(finger, p);
    Frame();
  }
  // Takes two frames, so press and release are never handled in the same one.
  void Tap(Vec2 p, int finger = 0) {
    Down(p, finger);
    Up(p, finger);
  }
};

// Screen corners (min and max) of a rect after the frame's layout.
inline engine::ui::Rect ScreenRect(const engine::SceneObject& o) {
  Vec3 c[4];
  engine::ui::RectLayout::GetWorldCorners(*o.rectTransform(), c);
  // Reads just two opposite corners, so the result holds for rects that are not rotated.
  return engine::ui::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

}  // namespace uitest
