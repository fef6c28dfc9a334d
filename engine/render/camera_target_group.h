#pragma once
// A list of objects a virtual camera keeps in frame. Each member has a weight (its pull on
// the group's centre) and a radius (the room kept round it). The list is plain data: the
// same object may appear more than once, and a member whose object is gone, switched off,
// or has no weight is left out of the centre and the bounds but stays in the list.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"

namespace engine {

struct CameraGroupMember {
  using IsRecord = void;
  Ref<SceneObject> object;
  float weight = 1.0f;
  float radius = 1.0f;
  bool operator==(const CameraGroupMember& o) const {
    return object == o.object && weight == o.weight && radius == o.radius;
  }
};

class CameraTargetGroup : public Component {
 public:
  static constexpr std::string_view kTypeName = "CameraTargetGroup";

  std::vector<CameraGroupMember> members;

  // Appends a member (duplicates allowed).
  void AddMember(SceneObject* object, float weight, float radius);
  void AddMember(const CameraGroupMember& member) { members.push_back(member); }
  // Removes the first member whose object is `object`; false when there is none.
  bool RemoveMember(const SceneObject* object);
  // Removes the first member equal to `member` (object, weight and radius).
  bool RemoveMember(const CameraGroupMember& member);
  // Index of the first member with this object, or -1.
  int FindMember(const SceneObject* object) const;

  // The members that count: live objects with a weight above 0.
  std::vector<const CameraGroupMember*> CountedMembers() const;
  bool IsEmpty() const;
  // The weighted mean of the counted members' positions; none when nothing counts.
  std::optional<Vec3> WeightedCenter() const;
  // The box round every counted member's circle (position ± radius); none when nothing counts.
  std::optional<Bounds> BoundingBox() const;
};

}  // namespace engine
