/*
 * Translates between layer names and numbers through the current project, and builds masks with
 * one bit per layer.
 */
#include "engine/data/layer_mask.h"

#include "engine/data/project.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return Project::Current().LayerIndex(name); }

std::string LayerMask::LayerToName(int layer) { return Project::Current().LayerName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // Layers 0 and 3 give 1 | 8 = 9. The shift is unsigned so that layer 31 does not overflow an
    // int.
    if (layer >= 0) mask |= static_cast<int>(1u << layer);
  }
  return mask;
}

bool FieldCodecOf<LayerMask>::Read(void* field, const nlohmann::json& v, ReadContext& ctx) const {
  if (!v.is_array()) {
    ctx.Fail(Expected(), v);
    return false;
  }
  const Project& project = Project::Current();
  int mask = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    ReadScope s(ctx, i);
    // Unlike in GetMask, an unknown name is an error here.
    int layer = v[i].is_string() ? project.LayerIndex(v[i].get<std::string>()) : -1;
    if (layer < 0) {
      ctx.Fail("a layer name (one of: " + project.LayerNames() + ")", v[i]);
      return false;
    }
    mask |= static_cast<int>(1u << layer);
  }
  // Written only after every name is accepted, so a failed read keeps the old mask.
  static_cast<LayerMask*>(field)->value = mask;
  return true;
}

}  // namespace engine
