// Cost of one physics step with 200 moving circles in a walled arena: the whole step (sync,
// Box2D, poses back to transforms, notifications) and Box2D's share of it. (Box2D 2.4 times
// every island with gettimeofday; on machines where that call is slow it shows here.)

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr int kCircles = 200;
constexpr float kHalf = 10.0f;  // the arena is 20 m square

// Keeps its circle on the move, the way the game's movers push their bodies every step.
struct Mover : Component {
  Body2D* body = nullptr;
  float phase = 0;
  int hits = 0;
  void Start() override { body = GetComponent<Body2D>(); }
  void PhysicsUpdate() override {
    float a = phase + Time::time();
    body->AddForce({3.0f * std::cos(a), 3.0f * std::sin(a)});
  }
  void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
};

void BuildArena(World& world) {
  auto wall = [&](Vec2 at, Vec2 size) {
    SceneObject* o = world.CreateObject("wall");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider2D>()->size = size;
  };
  wall({0, kHalf + 0.5f}, {2 * kHalf + 2, 1});
  wall({0, -kHalf - 0.5f}, {2 * kHalf + 2, 1});
  wall({kHalf + 0.5f, 0}, {1, 2 * kHalf});
  wall({-kHalf - 0.5f, 0}, {1, 2 * kHalf});
  for (int i = 0; i < kCircles; ++i) {
    SceneObject* o = world.CreateObject("circle");
    float x = -kHalf + 1.0f + static_cast<float>(i % 15) * 1.2f;
    float y = -kHalf + 1.0f + static_cast<float>(i / 15) * 1.2f;
    o->transform().SetPosition({x, y});
    o->AddComponent<CircleCollider2D>()->radius = 0.25f;
    Body2D* b = o->AddComponent<Body2D>();
    b->linearDamping = 0.5f;
    float a = static_cast<float>(i) * 2.39996f;
    b->SetVelocity({4.0f * std::cos(a), 4.0f * std::sin(a)});
    o->AddComponent<Mover>()->phase = a;
  }
  for (int i = 0; i < 50; ++i) world.RunFrame(Time::kFixedDeltaTime);  // settle into motion
}

// The push every mover gives its body before a step, as its PhysicsUpdate would.
void Push(const std::vector<Mover*>& movers, int step) {
  float t = static_cast<float>(step) * Time::kFixedDeltaTime;
  for (Mover* m : movers) m->body->AddForce({3.0f * std::cos(m->phase + t), 3.0f * std::sin(m->phase + t)});
}

// One step: the pushes, then sync, Box2D, poses back to transforms and notifications.
void BM_PhysicsStepWith200Circles(benchmark::State& state) {
  World world;
  BuildArena(world);
  PhysicsWorld* physics = PhysicsWorld::Of(world);
  std::vector<Mover*> movers = world.FindAll<Mover>();
  int step = 0;
  for (auto _ : state) {
    Push(movers, ++step);
    physics->Simulate();
  }
  int hits = 0;
  for (Mover* m : movers) hits += m->hits;
  state.counters["hits/step"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(step));
}
BENCHMARK(BM_PhysicsStepWith200Circles)->Unit(benchmark::kMicrosecond);

// Box2D's own step on the same scene with the same pushes, for comparison.
void BM_Box2DStepWith200Circles(benchmark::State& state) {
  World world;
  BuildArena(world);
  b2World& b2 = PhysicsWorld::Of(world)->box2d();
  std::vector<std::pair<b2Body*, float>> bodies;
  for (Mover* m : world.FindAll<Mover>())
    for (b2Body* b = b2.GetBodyList(); b != nullptr; b = b->GetNext())
      if (b->GetUserData().pointer == reinterpret_cast<uintptr_t>(m->body)) bodies.emplace_back(b, m->phase);
  int step = 0;
  for (auto _ : state) {
    float t = static_cast<float>(++step) * Time::kFixedDeltaTime;
    for (auto& [b, phase] : bodies) b->ApplyForceToCenter(b2Vec2(3.0f * std::cos(phase + t), 3.0f * std::sin(phase + t)), true);
    b2.Step(Time::kFixedDeltaTime, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  }
}
BENCHMARK(BM_Box2DStepWith200Circles)->Unit(benchmark::kMicrosecond);

}  // namespace
