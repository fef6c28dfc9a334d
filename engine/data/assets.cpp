/*
 * Turns relative asset paths into files under one process-wide root and passes loads to
 * SceneLoader with the current world. Loaded assets are cached per world, while the root and the
 * resolver table are shared by all worlds.
 */
#include "engine/data/assets.h"

#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/asset_cache.h"
#include "engine/data/load_context.h"
#include "engine/data/scene_loader.h"

#ifndef DRAVOLEN_ASSETS_DIR
#define DRAVOLEN_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {
std::string& RootSlot() {
  // Runs once, on first use: a non-empty environment variable wins over the built-in folder, and
  // later changes to it go unnoticed.
  static std::string root = [] {
    const char* env = std::getenv("DRAVOLEN_ASSETS");
    return std::string(env && *env ? env : DRAVOLEN_ASSETS_DIR);
  }();
  return root;
}

std::unordered_map<std::type_index, AssetResolvers::Resolver>& Resolvers() {
  static std::unordered_map<std::type_index, AssetResolvers::Resolver> r;
  return r;
}
}  // namespace

void Assets::SetRoot(std::string path) { RootSlot() = std::move(path); }

const std::string& Assets::Root() { return RootSlot(); }

std::string Assets::FullPath(std::string_view relative) {
  // An absolute right-hand path replaces the root instead of joining it.
  return (std::filesystem::path(Root()) / std::filesystem::path(relative)).string();
}

bool Assets::Exists(std::string_view relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(FullPath(relative), ec);
}

bool Assets::IsSafePath(std::string_view relative) {
  if (relative.empty()) return false;
  std::filesystem::path p(relative);
  if (p.is_absolute() || p.has_root_name()) return false;
  // Compares whole components, so "a/../b" is refused but "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::shared_ptr<Asset> Assets::LoadAny(std::type_index wanted, const std::string& wantedName, const std::string& path,
                                       std::string* error) {
  LoadContext ctx(World::Current());
  std::shared_ptr<Asset> a = SceneLoader::AssetFor(ctx, wanted, wantedName, path);
  // On success the caller's string is left untouched.
  if (!a && error) *error = ctx.error();
  return a;
}

void AssetResolvers::RegisterFor(std::type_index type, Resolver resolver) { Resolvers()[type] = std::move(resolver); }

const AssetResolvers::Resolver* AssetResolvers::Find(std::type_index type) {
  auto it = Resolvers().find(type);
  // The pointer survives later registrations, though registering the same type again replaces what
  // it points to.
  return it == Resolvers().end() ? nullptr : &it->second;
}

AssetCache& AssetCache::For(World* world) {
  if (world)
    if (auto* c = world->GetExtension<AssetCache>()) return *c;
  static AssetCache shared;
  return shared;
}

// Including the root keeps entries apart after SetRoot.
std::string AssetCache::Key(const std::string& path) { return Assets::Root() + '\n' + path; }

}  // namespace engine
