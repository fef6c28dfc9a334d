#pragma once
// Core creates and copies components it knows only by type (AddComponent by name,
// Instantiate), but the table of types and their fields lives in the data layer above it.
// The data layer installs its table here at start-up; until then no type is known.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Component;
class RemapTable;

class ComponentTypes {
 public:
  virtual ~ComponentTypes() = default;
  // The name scene data knows the component's type by; empty when it is not registered.
  virtual std::string NameOf(const Component& c) const = 0;
  // A new component of the named type; null when no component type has that name.
  virtual std::unique_ptr<Component> MakeNamed(std::string_view typeName) const = 0;
  // A new component of the same type as `original`; null when its type is not registered.
  virtual std::unique_ptr<Component> MakeLike(const Component& original) const = 0;
  // Copies every field scene data may set from `src` into `dst`, a component of the same type.
  virtual void CopyFields(Component& dst, const Component& src, const RemapTable& remap) const = 0;

  // The installed table, or null.
  static const ComponentTypes* Installed();
  static void Install(const ComponentTypes* types);
};

}  // namespace engine
