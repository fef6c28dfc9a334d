#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {
// On its way out, hands its child to another object (a trail detaching, say).
struct HandOver : engine::Component {
  engine::Ref<engine::SceneObject> heir;
  void OnDestroy() override {
    if (gameObject().childCount() > 0 && heir) gameObject().GetChild(0)->SetParent(heir.Get());
  }
};
}  // namespace

TEST(Teardown, AChildMovedAwayDuringItsParentsTeardownLeavesNoDanglingChild) {
  engine::World world;
  auto* keeper = world.CreateObject("Keeper");
  auto* parent = world.CreateObject("Parent");
  world.CreateObject("Child", parent);
  parent->AddComponent<HandOver>()->heir = keeper;
  world.RunFrame(1.0 / 60);
  engine::Destroy(parent);
  world.RunFrame(1.0 / 60);
  // The child went with the parent it was collected under; the keeper holds nothing freed.
  EXPECT_EQ(keeper->childCount(), 0);
  EXPECT_EQ(world.FindObject("Child"), nullptr);
  world.RunFrame(1.0 / 60);
}

TEST(Teardown, AFailedLoadLeavesNoChildUnderALiveObject) {
  engine::World world;
  auto* keeper = world.CreateObject("Keeper");
  world.KeepAcrossLoads(*keeper);
  world.SetSceneFallback([keeper](engine::World& w, const std::string&) {
    w.CreateObject("Half Made", keeper);
    return false;  // the file turned out bad
  });
  EXPECT_FALSE(world.LoadSceneNow("Broken"));
  EXPECT_EQ(keeper->childCount(), 0);
  world.RunFrame(1.0 / 60);
}
