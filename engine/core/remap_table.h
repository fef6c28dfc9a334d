#pragma once
// While a tree is instantiated, references inside it must point at the copy: this maps each
// original object and component to its copy.

#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

class RemapTable {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  // The copy of `original` if it was part of the copied tree, else `original` itself.
  Object* Map(Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
