#pragma once
// Layers by name, through the project's layer table, and masks of layers (bit n = layer n).
// Scene data gives a mask as a list of layer names: "groundLayers": ["Walls", "Entity"].

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/data/field_codecs.h"

namespace engine {

struct LayerMask {
  int value = 0;

  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) >> layer & 1u) != 0; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;

  // The layer number of a name, or -1 when the project has no such layer.
  static int NameToLayer(std::string_view name);
  // The name of a layer number, or "" when unused.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <typename... Names>
  static int GetMask(Names... names) {
    return GetMask({std::string_view(names)...});
  }
};

template <>
struct FieldCodecOf<LayerMask> : CopyByValue<LayerMask> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override;
  std::string Expected() const override { return "a list of layer names"; }
};

}  // namespace engine
