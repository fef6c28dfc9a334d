#pragma once
// Builds scenes, templates and data assets from the JSON files of the assets folder (the
// formats are described in assets/README.md). Every World loads scene files through it: a
// scene with no code builder is read from scenes/NAME.json.
//
// A bad file fails with one message naming the file, the JSON path and what was expected;
// the world then drops everything the failed load made and keeps the current scene.

#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/asset.h"

namespace engine {

class LoadContext;
class SceneObject;
class World;

class SceneLoader {
 public:
  // Builds the objects of scenes/NAME.json into `world`; run by the world's scene load.
  static bool BuildScene(World& world, const std::string& name, std::string& error);
  // The template tree of a file under the assets folder ("templates/tsinelas.json"), kept out
  // of the scene and loaded once per world; null with the message in `error`.
  static SceneObject* LoadTemplate(World& world, const std::string& path, std::string& error);
  // The message of the world's latest failed scene load ("" if none failed).
  static const std::string& LastError(World& world);

  // For the loader's ReadContext: a template named by a field, an asset named by "asset:".
  static SceneObject* TemplateFor(LoadContext& ctx, const std::string& path);
  static std::shared_ptr<Asset> AssetFor(LoadContext& ctx, std::type_index wanted, const std::string& wantedName,
                                         const std::string& path);
};

}  // namespace engine
