#pragma once
// The real match scene "Endless", loaded from its file and started, with headless sound.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/text.h"
#include "tests/game/scene_path.h"

namespace game::testing {

class EndlessScene : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  void SetUp() override {
    engine::Prefs::Close();
    // No cloud call of an earlier test may answer into this one.
    engine::cloud::Services::Configure({});
    engine::Audio::UseHeadless();
    ASSERT_TRUE(h.Load("Endless")) << h.log().Entries().back().text;
    h.Step(3);
  }
  // An object by its path from the scene root: "Canvas/Safe Area/HUD/Debug".
  engine::SceneObject* Find(const char* path) { return FindPath(h.world(), path); }
  std::string DebugText() { return Find("Canvas/Safe Area/HUD/Debug")->GetComponent<engine::ui::Text>()->text; }
};

}  // namespace game::testing
