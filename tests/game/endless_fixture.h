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
  // An object by its path from the scene root: "Canvas/HUD/Debug".
  engine::SceneObject* Find(const char* path) {
    engine::SceneObject* o = nullptr;
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
      size_t slash = p.find('/', start);
      std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      o = o ? o->FindChild(part) : h->FindObject(part);
      if (!o || slash == std::string::npos) break;
      start = slash + 1;
    }
    return o;
  }
  std::string DebugText() { return Find("Canvas/HUD/Debug")->GetComponent<engine::ui::Text>()->text; }
};

}  // namespace game::testing
