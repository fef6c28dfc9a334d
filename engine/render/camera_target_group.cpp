/*
 * Keeps a list of weighted objects and derives from it the centre and the box that a camera
 * frames. Lookup and removal work on the whole list, while the centre, the box and the emptiness
 * test pass over members that fail one shared check, IsCounted. Nothing is cached, so a moved
 * object or a changed weight shows in the next call.
 */
#include "engine/render/camera_target_group.h"

#include <algorithm>

#include "engine/data/register.h"
#include "engine/core/transform.h"

namespace engine {

void CameraTargetGroup::AddMember(SceneObject* object, float weight, float radius) {
  members.push_back({Ref<SceneObject>(object), weight, radius});
}

bool CameraTargetGroup::RemoveMember(const SceneObject* object) {
  int i = FindMember(object);
  // Must come before the erase: -1 would give an iterator before begin().
  if (i < 0) return false;
  members.erase(members.begin() + i);
  return true;
}

bool CameraTargetGroup::RemoveMember(const CameraGroupMember& member) {
  auto it = std::find(members.begin(), members.end(), member);
  if (it == members.end()) return false;
  members.erase(it);
  return true;
}

// A null `object` matches the first member whose reference gives null.
int CameraTargetGroup::FindMember(const SceneObject* object) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].object.Get() == object) return static_cast<int>(i);
  return -1;
}

namespace {
bool IsCounted(const CameraGroupMember& m) {
  SceneObject* o = m.object.Get();
  return o && o->IsLive() && m.weight > 0.0f;
}
}  // namespace

// The pointers lead into `members`, so adding or removing a member can leave them dangling; use
// them at once.
std::vector<const CameraGroupMember*> CameraTargetGroup::CountedMembers() const {
  std::vector<const CameraGroupMember*> out;
  for (const auto& m : members)
    if (IsCounted(m)) out.push_back(&m);
  return out;
}

bool CameraTargetGroup::IsEmpty() const { return std::none_of(members.begin(), members.end(), IsCounted); }

std::optional<Vec3> CameraTargetGroup::WeightedCenter() const {
  Vec3 sum;
  float total = 0.0f;
  // The camera asks every frame: no list of the counted members is made.
  for (const CameraGroupMember& m : members) {
    if (!IsCounted(m)) continue;
    // Weights 1 at x = 0 and 3 at x = 8 give sum 24 and total 4, so the centre is x = 6.
    sum += m.object->transform().position() * m.weight;
    total += m.weight;
  }
  if (total <= 0.0f) return std::nullopt;
  return sum / total;
}

std::optional<Bounds> CameraTargetGroup::BoundingBox() const {
  if (IsEmpty()) return std::nullopt;
  // The corners start inside out so that the first counted member sets both; the IsEmpty return
  // above ensures there is one.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (const CameraGroupMember& m : members) {
    if (!IsCounted(m)) continue;
    Vec3 p = m.object->transform().position();
    // A negative radius counts as 0, or it would pull the corners inward past the object's own
    // position.
    float r = std::max(0.0f, m.radius);
    lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
    hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
  }
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

ENGINE_REGISTER(CameraTargetGroup) {
  RegisterRecord<CameraGroupMember>("CameraGroupMember")
      .Field("object", &CameraGroupMember::object)
      .Field("weight", &CameraGroupMember::weight)
      .Field("radius", &CameraGroupMember::radius);
  RegisterComponent<CameraTargetGroup>("CameraTargetGroup").Field("members", &CameraTargetGroup::members);
}

}  // namespace engine
