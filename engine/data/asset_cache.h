#pragma once
// What a world has loaded from the assets folder: assets and templates, each once per path
// (and assets root). Installed on every world; code running with no world uses a shared one.

#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class World;

struct AssetCache {
  std::map<std::string, std::shared_ptr<Asset>> assets;
  std::map<std::string, Ref<SceneObject>> templates;
  std::string lastError;  // of the latest failed scene load

  static AssetCache& For(World* world);
  // The key of a path under the current assets root.
  static std::string Key(const std::string& path);
};

}  // namespace engine
