#pragma once
// The assets folder and the assets read from it.
//
// Paths in data files are relative to the assets root ("sprites/lata.png"). The root is the
// environment variable DRAVOLEN_ASSETS when set, else the build's assets folder; the app's
// --assets option and tests set it with SetRoot.
//
// "asset:PATH" values are loaded by the resolver registered for the field's type
// (AssetResolvers::Register<Sprite>(...)); a .json file with no resolver for its type is a
// data asset ({"type": "TeksCard", "fields": {...}}). Every asset is loaded once per world and
// path and shared from then on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/asset.h"

namespace engine {

class Assets {
 public:
  static void SetRoot(std::string path);
  static const std::string& Root();
  // The file behind a path under the root.
  static std::string FullPath(std::string_view relative);
  static bool Exists(std::string_view relative);
  // Whether a path stays inside the assets folder (relative, no "..").
  static bool IsSafePath(std::string_view relative);

  // The asset at `path` as a T (see above); null, with the reason in `error`, when it is
  // missing, unreadable or of another type.
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path, std::string* error = nullptr) {
    std::shared_ptr<Asset> a = LoadAny(typeid(T), TypeLabel<T>(), path, error);
    auto t = std::dynamic_pointer_cast<T>(a);
    if (a && !t && error) *error = path + ": the asset is not a " + TypeLabel<T>();
    return t;
  }
  static std::shared_ptr<Asset> LoadAny(std::type_index wanted, const std::string& wantedName,
                                        const std::string& path, std::string* error);

 private:
  template <typename T>
  static std::string TypeLabel() {
    if constexpr (requires { T::kTypeName; }) return std::string(T::kTypeName);
    return "asset";
  }
};

// Loaders of asset types kept in their own file formats (sprites, clips, animators).
class AssetResolvers {
 public:
  // Loads the asset at a path under the assets root; null when it cannot (it may also throw
  // an exception whose message says why).
  using Resolver = std::function<std::shared_ptr<Asset>(const std::string& path)>;

  template <typename T, typename F>
  static void Register(F fn) {
    static_assert(std::is_base_of_v<Asset, T>);
    RegisterFor(typeid(T), Resolver([fn = std::move(fn)](const std::string& path) -> std::shared_ptr<Asset> {
                  return std::shared_ptr<T>(fn(path));
                }));
  }
  static void RegisterFor(std::type_index type, Resolver resolver);
  static const Resolver* Find(std::type_index type);
};

}  // namespace engine
