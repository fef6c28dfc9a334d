#pragma once
// A hand of cards built in code on the UI fixture's 540 x 960 screen: a main camera at the
// origin (orthographic size 5, so the screen spans x in [-2.8125, 2.8125] and y in [-5, 5]),
// the 1080 x 1920 canvas, a row of slots tagged "Slot" near the bottom with one card each,
// and a VisualCardsHandler after the row. Visuals come from the real visual template. The
// mouse drives hovering; touches and the mouse both press and drag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/register.h"
#include "engine/data/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "tests/engine/ui_fixture.h"
#include "widgets/card.h"
#include "widgets/card_visual.h"
#include "widgets/utility/camera_space.h"
#include "widgets/visual_cards_handler.h"

namespace widgetstest {

using engine::Vec2;
using engine::Vec3;

// Sets a field the way scene data does, by its registered name.
template <typename V, typename C>
void SetField(C& component, const std::string& field, V value) {
  const engine::TypeInfo* info = engine::TypeRegistry::Get().Find<C>();
  ASSERT_NE(info, nullptr);
  for (const auto& f : info->fields) {
    if (f.name != field) continue;
    *static_cast<V*>(f.address(static_cast<engine::Component*>(&component))) = std::move(value);
    return;
  }
  FAIL() << "no field " << field;
}

struct HandFixture : uitest::UiFixture {
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* row = nullptr;
  engine::SceneObject* visualTemplate = nullptr;
  std::vector<widgets::Card*> cards;

  HandFixture() {
    auto* camera = world.CreateObject("Main Camera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    canvas = MakeCanvas();
    std::string error;
    visualTemplate = engine::SceneLoader::LoadTemplate(world, "templates/card_visual.json", error);
    EXPECT_NE(visualTemplate, nullptr) << error;
  }

  // A row of `slots` slots 150 canvas units apart, centred 420 units above the bottom edge.
  void BuildRow(int slots, bool withHandler = true, bool instantiateVisual = true) {
    row = MakeRect("Row", canvas, {0, 420}, {150.0f * slots, 210}, {0.5f, 0}, {0.5f, 0});
    for (int i = 0; i < slots; ++i) {
      auto* slot = MakeRect("Slot " + std::to_string(i + 1), row, {-75.0f * (slots - 1) + 150.0f * i, 0}, {150, 210});
      slot->SetTag("Slot");
      auto* cardObject = MakeRect("Card", slot, {0, 0}, {150, 210});
      cardObject->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 0};
      auto* card = cardObject->AddComponent<widgets::Card>();
      SetField(*card, "cardVisualPrefab", engine::Ref<engine::SceneObject>(visualTemplate));
      SetField(*card, "instantiateVisual", instantiateVisual);
      cards.push_back(card);
    }
    if (withHandler)
      MakeRect("Visual Cards Handler", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<widgets::VisualCardsHandler>();
    Frame();  // the cards start and make their visuals
  }

  void FrameOf(double seconds) { world.RunFrame(seconds); }

  // The screen centre of a card's rectangle.
  Vec2 ScreenOf(const widgets::Card& card) { return uitest::ScreenRect(card.gameObject()).center(); }
  static Vec3 WorldOf(const engine::Component& c) { return widgets::CameraSpace::WorldPosition(c.transform()); }

  engine::Transform& ShakeParent(const widgets::Card& card) {
    return card.cardVisual->gameObject().FindChild("Shake Parent")->transform();
  }
  engine::Transform& TiltParent(const widgets::Card& card) {
    return card.cardVisual->gameObject().FindChild("Shake Parent")->FindChild("Tilt Parent")->transform();
  }
  static float ScaleOf(const widgets::Card& card) { return card.cardVisual->transform().localScale().x; }

  // The mouse: moves, then a button (0 left, 1 right) goes down or up, each in a frame.
  void MouseTo(Vec2 p) {
    engine::Input::FeedMouseMove(p);
    Frame();
  }
  void MouseButton(int button, bool down) {
    engine::Input::FeedMouseButton(button, down);
    Frame();
  }
  // Presses at `from`, moves in steps to `to` and holds there for `holdFrames`.
  void MouseDrag(Vec2 from, Vec2 to, int button = 0, int steps = 6, int holdFrames = 0, bool release = true) {
    MouseTo(from);
    MouseButton(button, true);
    for (int i = 1; i <= steps; ++i) MouseTo(from + (to - from) * (static_cast<float>(i) / steps));
    Frames(holdFrames);
    if (release) MouseButton(button, false);
  }
};

}  // namespace widgetstest
