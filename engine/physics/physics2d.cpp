#include "engine/physics/physics2d.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// The project's layer settings: what every new world starts with.
struct ProjectLayers {
  std::array<std::string, kLayerCount> names;
  std::array<uint32_t, kLayerCount> collides;
  ProjectLayers() {
    names[0] = "Default";
    collides.fill(0xFFFFFFFFu);
  }
};

ProjectLayers& Project() {
  static ProjectLayers p;
  return p;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Project().names;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return ValidLayer(layer) ? Project().names[static_cast<size_t>(layer)] : std::string();
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31 (got " + std::to_string(layerA) + " and " +
               std::to_string(layerB) + ")");
    return;
  }
  if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw != nullptr && !pw->LayersCollide(layerA, layerB);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw ? pw->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  if (!pw) return nullptr;
  auto all = pw->OverlapPoint(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
  auto all = OverlapCircleAll(center, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw ? pw->OverlapCircle(center, radius, layerMask) : std::vector<Collider2D*>{};
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Sync();
}

bool Physics2D::ConfigureLayers(const std::vector<std::string>& names,
                                const std::vector<std::pair<std::string, std::string>>& ignoredPairs,
                                std::string* error) {
  if (names.size() > static_cast<size_t>(kLayerCount))
    return Fail(error, "layers: at most 32 layers, got " + std::to_string(names.size()));
  ProjectLayers next;
  next.names[0].clear();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    for (size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) return Fail(error, "layers: \"" + names[i] + "\" is listed twice");
    next.names[i] = names[i];
  }
  auto find = [&](const std::string& n) {
    for (int i = 0; i < kLayerCount; ++i)
      if (!n.empty() && next.names[static_cast<size_t>(i)] == n) return i;
    return -1;
  };
  for (const auto& [a, b] : ignoredPairs) {
    int la = find(a);
    int lb = find(b);
    if (la < 0) return Fail(error, "ignoredPairs: \"" + a + "\" is not a layer");
    if (lb < 0) return Fail(error, "ignoredPairs: \"" + b + "\" is not a layer");
    next.collides[static_cast<size_t>(la)] &= ~(1u << lb);
    next.collides[static_cast<size_t>(lb)] &= ~(1u << la);
  }
  Project() = next;
  if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetCollisionMatrix(next.collides);
  return true;
}

bool Physics2D::LoadLayerSettings(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) return Fail(error, path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    return Fail(error, path + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object()) return Fail(error, path + ": expected an object");
  std::vector<std::string> names;
  if (doc.contains("layers")) {
    const auto& layers = doc["layers"];
    if (!layers.is_array()) return Fail(error, path + ": layers: expected a list of layer names");
    for (size_t i = 0; i < layers.size(); ++i) {
      if (!layers[i].is_string())
        return Fail(error, path + ": layers[" + std::to_string(i) + "]: expected a layer name");
      names.push_back(layers[i].get<std::string>());
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  if (doc.contains("ignoredPairs")) {
    const auto& list = doc["ignoredPairs"];
    if (!list.is_array()) return Fail(error, path + ": ignoredPairs: expected a list of [layer, layer] pairs");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& p = list[i];
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
        return Fail(error, path + ": ignoredPairs[" + std::to_string(i) + "]: expected two layer names");
      pairs.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
  }
  std::string why;
  if (!ConfigureLayers(names, pairs, &why)) return Fail(error, path + ": " + why);
  return true;
}

const std::array<uint32_t, kLayerCount>& Physics2D::ProjectCollisionMatrix() { return Project().collides; }

}  // namespace engine
