#pragma once
// A live object of the loaded scene by its path of names from a root, "Canvas/Safe Area/Title/Logo".

#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game::testing {

inline engine::SceneObject* FindPath(engine::World& world, std::string_view path) {
  engine::SceneObject* o = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    o = o ? o->FindChild(part) : world.FindObject(part);
    if (!o || slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return o;
}

}  // namespace game::testing
