/*
 * Reads and writes shader values by name. The int and colour accessors convert and pass on to the
 * float and vector ones, which look the name up in kProperties and check the kind of value asked
 * for. A match reaches a field of SpriteEffectProperties through a member pointer; anything else
 * goes to extra_, and a write of that sort is also reported.
 */
#include "engine/render/material.h"

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/data/register.h"

namespace engine {

namespace {
enum class Kind { Float, Int, Vector };

// Each row sets the one member pointer that suits its field. The accessors test `f` or `v` and
// otherwise use `i` or `c` unchecked, so a row with none set would dereference a null member
// pointer.
struct PropertyInfo {
  std::string_view name;
  Kind kind;
  float SpriteEffectProperties::*f = nullptr;
  int SpriteEffectProperties::*i = nullptr;
  Vec4 SpriteEffectProperties::*v = nullptr;
  Color SpriteEffectProperties::*c = nullptr;
};

// Values are positional, in the order f, i, v, c: the nullptrs fill the places before the one in
// use, and those left out stay null.
const PropertyInfo kProperties[] = {
    {"_Color", Kind::Vector, nullptr, nullptr, nullptr, &SpriteEffectProperties::color},
    {"_HsvSaturation", Kind::Float, &SpriteEffectProperties::hsvSaturation},
    {"_HsvBright", Kind::Float, &SpriteEffectProperties::hsvBright},
    {"_OutlineAlpha", Kind::Float, &SpriteEffectProperties::outlineAlpha},
    {"_FadeAmount", Kind::Float, &SpriteEffectProperties::fadeAmount},
    {"_GhostBlend", Kind::Float, &SpriteEffectProperties::ghostBlend},
    {"_NegativeAmount", Kind::Float, &SpriteEffectProperties::negativeAmount},
    {"_ShineLocation", Kind::Float, &SpriteEffectProperties::shineLocation},
    {"_Rotation", Kind::Vector, nullptr, nullptr, &SpriteEffectProperties::rotation},
    {"_StencilComp", Kind::Int, nullptr, &SpriteEffectProperties::stencilComp},
};

const PropertyInfo* Find(std::string_view name) {
  for (const auto& p : kProperties)
    if (p.name == name) return &p;
  return nullptr;
}

// Floats and ints stand in for each other (a stencil comparison may be written as 6.0);
// vectors and colours likewise.
bool Fits(const PropertyInfo& p, Kind asked) {
  // Both Vec4 and Color fields have kind Vector, so either accessor reaches them.
  if (asked == Kind::Vector) return p.kind == Kind::Vector;
  return p.kind != Kind::Vector;
}

// The set is keyed by property alone and shared by all materials: once a name is reported, another
// material using it, or a different misuse of it, logs nothing.
void ReportOnce(std::string_view material, std::string_view property, bool known) {
  static std::set<std::string, std::less<>> reported;
  if (reported.count(property)) return;
  reported.emplace(property);
  Log::Warning("Material '" + std::string(material) + "': " +
               (known ? "property '" + std::string(property) + "' was used with the wrong kind of value"
                      : "the sprite shader has no property '" + std::string(property) + "'"));
}

Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace

// The copy brings the values in extra_ along. Copying an instance adds the suffix again: "A
// (Instance) (Instance)".
std::shared_ptr<Material> Material::InstanceOf(const Material& source) {
  auto m = std::make_shared<Material>(source);
  m->name = source.name + " (Instance)";
  m->SetAssetPath("");
  return m;
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> m = [] {
    auto d = std::make_shared<Material>();
    d->name = "Sprite-Default";
    return d;
  }();
  return m;
}

bool Material::HasProperty(std::string_view property) { return Find(property) != nullptr; }

void Material::SetFloat(std::string_view property, float value) {
  const PropertyInfo* p = Find(property);
  if (!p || !Fits(*p, Kind::Float)) {
    ReportOnce(name, property, p != nullptr);
    // Stored in x, where GetFloat looks. SetFloat("_Color", 1) lands here too: it reads back as 1
    // through GetFloat while the colour field stays as it was.
    extra_[std::string(property)] = Vec4{value, 0, 0, 0};
    return;
  }
  if (p->f)
    this->*(p->f) = value;
  else
    this->*(p->i) = static_cast<int>(std::lround(value));
}

float Material::GetFloat(std::string_view property) const {
  const PropertyInfo* p = Find(property);
  // The same test as in SetFloat, so a value is sought where it was written. A name never written
  // gives 0, and reading logs nothing.
  if (!p || !Fits(*p, Kind::Float)) {
    auto it = extra_.find(property);
    return it == extra_.end() ? 0.0f : it->second.x;
  }
  return p->f ? this->*(p->f) : static_cast<float>(this->*(p->i));
}

// The trip through float is exact up to 16777216 in magnitude; 16777217 would read back as
// 16777216 from an unknown name.
void Material::SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }

int Material::GetInt(std::string_view property) const { return static_cast<int>(std::lround(GetFloat(property))); }

void Material::SetVector(std::string_view property, Vec4 value) {
  const PropertyInfo* p = Find(property);
  // A float property written as a vector fails here and is kept whole in extra_; GetFloat on that
  // name still reads the real field.
  if (!p || !Fits(*p, Kind::Vector)) {
    ReportOnce(name, property, p != nullptr);
    extra_[std::string(property)] = value;
    return;
  }
  if (p->v)
    this->*(p->v) = value;
  else
    this->*(p->c) = ToColor(value);
}

Vec4 Material::GetVector(std::string_view property) const {
  const PropertyInfo* p = Find(property);
  if (!p || !Fits(*p, Kind::Vector)) {
    auto it = extra_.find(property);
    return it == extra_.end() ? Vec4{} : it->second;
  }
  // Colours travel as x, y, z, w = r, g, b, a, the reverse of ToColor in SetVector.
  return p->v ? this->*(p->v) : ToVec4(this->*(p->c));
}

void Material::SetColor(std::string_view property, Color value) { SetVector(property, ToVec4(value)); }
Color Material::GetColor(std::string_view property) const { return ToColor(GetVector(property)); }

ENGINE_REGISTER(Material) {
  // These names repeat those in kProperties. Keep the two lists in step, so that a name means the
  // same field in both.
  RegisterAsset<Material>("Material")
      .Field("_Color", &Material::color)
      .Field("_HsvSaturation", &Material::hsvSaturation)
      .Field("_HsvBright", &Material::hsvBright)
      .Field("_OutlineAlpha", &Material::outlineAlpha)
      .Field("_FadeAmount", &Material::fadeAmount)
      .Field("_GhostBlend", &Material::ghostBlend)
      .Field("_NegativeAmount", &Material::negativeAmount)
      .Field("_ShineLocation", &Material::shineLocation)
      .Field("_Rotation", &Material::rotation)
      .Field("_StencilComp", &Material::stencilComp);
}

}  // namespace engine
