/*
 * Hands each Object a slot number and generation, and checks ids against them. Construction takes
 * a freed slot or adds one; destruction empties it and raises its generation. The first object
 * gets {1, 1}; once it is gone, the slot's next user gets {1, 2}, so the old id no longer matches.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null id
  std::vector<uint32_t> free;
};
Registry& Reg() {
  // Built on first use, so an Object created during static initialisation finds it ready.
  static Registry r;
  return r;
}
}  // namespace

Object::Object() {
  Registry& r = Reg();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  id_ = {index, r.slots[index].generation};
}

Object::~Object() {
  // Runs after the derived destructors, so the id still resolves while they execute.
  Registry& r = Reg();
  Slot& s = r.slots[id_.index];
  s.object = nullptr;
  ++s.generation;  // every Ref to this id now reads as null
  r.free.push_back(id_.index);
}

bool Object::IsAlive(ObjectId id) {
  const Registry& r = Reg();
  return id.index != 0 && id.index < r.slots.size() && r.slots[id.index].generation == id.generation &&
         r.slots[id.index].object != nullptr;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? Reg().slots[id.index].object : nullptr; }

// wasNull only chooses the wording; both cases throw.
void ThrowMissingReference(std::string_view typeName, bool wasNull) {
  std::string what = wasNull ? "a reference to " + std::string(typeName) + " was never assigned"
                             : "the " + std::string(typeName) + " this refers to has been destroyed";
  throw MissingReference(what);
}

}  // namespace engine
