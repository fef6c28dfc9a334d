// Physics components and layer rules as a scene file and the project settings give them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/layer_mask.h"
#include "engine/data/project.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/polygon_collider2d.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks that physics settings written as JSON reach live components, by way of scene files,
// templates and the project's layer list. Each test gets a temporary asset folder with its own
// project.json, writes the scene or template it needs, and loads it through a World. It then
// compares fields and runs a few frames to see that the settings take effect. The asset root is
// shared state, so SetUp saves the old one and TearDown puts it back.
class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders. A
    // folder left by an earlier process with the same id is cleared first.
    root_ = fs::temp_directory_path() / ("dravolen_physics_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    oldRoot_ = Assets::Root();
    Assets::SetRoot(root_.string());
    Write("project.json", R"({"tags": ["Untagged", "Can", "Tsinelas"],
      "layers": ["Default", "", "LataLayer", "Entity", "Enemy", "Walls"],
      "ignoredLayerPairs": [["LataLayer", "Entity"]],
      "sortingLayers": ["Default"], "firstScene": "Field"})");
  }
  void TearDown() override {
    Assets::SetRoot(oldRoot_);
    fs::remove_all(root_);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be loaded right after. It does not create folders, so SetUp has to make them.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

  fs::path root_;
  std::string oldRoot_;
};

TEST_F(PhysicsSceneTest, SceneDataSetsBodiesCollidersAndLayers) {
  Write("scenes/Field.json", R"({"name": "Field", "objects": [
    {"name": "Lata", "tag": "Can", "layer": "LataLayer", "position": [0, 0, 0], "components": [
      {"type": "Body2D", "fields": {"bodyType": "Kinematic", "mass": 2, "linearDamping": 0.5, "gravityScale": 1,
                                   "freezeRotation": true, "simulated": true}},
      {"type": "CircleCollider2D", "fields": {"radius": 0.75, "offset": [0.25, 0]}}]},
    {"name": "Item", "layer": "Entity", "position": [0.5, 0, 0], "components": [
      {"type": "Body2D"},
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.3}}]},
    {"name": "Wall", "layer": "Walls", "position": [5, 0, 0], "components": [
      {"type": "BoxCollider2D", "fields": {"size": [1, 4]}},
      {"type": "PolygonCollider2D", "enabled": false, "fields": {"points": [[0, 0], [1, 0], [0, 1]]}}]}
  ]})");
  World world;
  ASSERT_TRUE(world.LoadSceneNow("Field")) << SceneLoader::LastError(world);
  auto* lata = world.FindObject("Lata")->GetComponent<Body2D>();
  EXPECT_EQ(lata->bodyType, BodyType2D::Kinematic);
  EXPECT_EQ(lata->mass, 2.0f);
  EXPECT_TRUE(lata->freezeRotation);
  auto* circle = world.FindObject("Lata")->GetComponent<CircleCollider2D>();
  // The offset moves the centre to 0.25, and the width is twice the radius: 2 * 0.75 = 1.5.
  EXPECT_NEAR(circle->bounds().center.x, 0.25f, 1e-5f);
  EXPECT_NEAR(circle->bounds().size.x, 1.5f, 1e-5f);
  EXPECT_FALSE(world.FindObject("Wall")->GetComponent<PolygonCollider2D>()->enabled());

  // The project's pair: the item lies on the can and yet nothing touches.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(LayerMask::NameToLayer("LataLayer"), LayerMask::NameToLayer("Entity")));
  auto* item = world.FindObject("Item")->GetComponent<Body2D>();
  item->SetVelocity({5, 0});
  // Ten frames of 0.02 at speed 5 move the item by 1, from 0.5 to 1.5.
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02f);
  EXPECT_NEAR(item->position().x, 1.5f, 1e-4f);  // unhindered by the can, not yet at the wall

  // The ray starts on the can, which the mask leaves out. The wall is 1 wide around x = 5, so its
  // face is at 4.5.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::GetMask({"Walls"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

TEST_F(PhysicsSceneTest, TemplateCopiesKeepTheirSettings) {
  Write("templates/tsinelas.json", R"({"name": "Tsinelas", "tag": "Tsinelas", "components": [
      {"type": "Body2D", "fields": {"linearDamping": 2, "angularDamping": 1}},
      {"type": "CircleCollider2D", "fields": {"radius": 0.2}}]})");
  World world;
  std::string error;
  SceneObject* tmpl = SceneLoader::LoadTemplate(world, "templates/tsinelas.json", error);
  ASSERT_NE(tmpl, nullptr) << error;
  SceneObject* copy = world.Instantiate(*tmpl, Vec3{1, 2, 0}, Vec3{});
  auto* body = copy->GetComponent<Body2D>();
  EXPECT_EQ(body->linearDamping, 2.0f);
  body->SetVelocity({1, 0});
  world.RunFrame(0.02f);
  // One step divides the speed by 1 + step * damping, here 1 / 1.04, or about 0.96. Only x is
  // compared, so a pull along y would not matter.
  EXPECT_FLOAT_EQ(body->velocity().x, 1.0f / (1.0f + 0.02f * 2.0f));
  // The copied collider must belong to the copy's own body, not to the template's.
  EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->attachedBody(), body);
  EXPECT_FALSE(tmpl->GetComponent<CircleCollider2D>()->OverlapPoint({0, 0}));  // templates take no part
}

}  // namespace
