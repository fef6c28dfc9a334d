#pragma once
// The loader's ReadContext: where in which file reading is (for messages), the first error,
// and the references waiting for their targets.
//
// Reading goes file by file ("units"): a scene, a template instance, a template loaded for a
// field, a data asset. References "@..." of a unit resolve when the unit ends, once all its
// objects exist: in a scene from the scene's root objects, in a template from its root. A
// nested unit's messages also say which file used it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/read_context.h"
#include "engine/data/reference_path.h"

namespace engine {

class Component;
class SceneObject;
class World;

enum class UnitKind { Code, Scene, Template, DataAsset };

class LoadContext final : public ReadContext {
 public:
  explicit LoadContext(World* world);

  World* world() const { return world_; }
  // How many objects are being built, one inside the other, across every file of the load.
  int objectDepth = 0;
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void Fail(std::string_view expected, const nlohmann::json& got) override;
  void Error(std::string_view message) override;
  void Push(std::string_view key) override;
  void Push(size_t index) override;
  void Pop() override;
  void ReadObjectRef(const nlohmann::json& value, std::type_index wanted, std::string_view wantedName,
                     std::function<bool(Object*)> assign) override;
  std::shared_ptr<void> ReadAsset(const nlohmann::json& value, std::type_index wanted,
                                  std::string_view wantedName) override;

  void BeginUnit(UnitKind kind, std::string file);
  // A root object of the current unit (a template unit has one).
  void AddRoot(SceneObject* root);
  // Resolves the unit's references (unless reading has failed) and leaves it; false on failure.
  bool EndUnit();
  UnitKind unitKind() const;
  // Whether `file` is being read by this unit or one that uses it, and the chain of files.
  bool IsInProgress(const std::string& file) const;
  std::string FileChain(const std::string& next) const;

  // Templates being loaded for fields, innermost last: a template whose fields name the
  // template itself gets its own root, which exists before any field is read.
  void BeginTemplateBuild(const std::string& path) { building_.emplace_back(path, nullptr); }
  void EndTemplateBuild() { building_.pop_back(); }
  // Records a root object made for a template (the first is the innermost build's root).
  void NoteTemplateRoot(SceneObject* root) {
    if (!building_.empty() && building_.back().second == nullptr) building_.back().second = root;
  }
  // Whether `path` is being built, and its root once made.
  bool IsTemplateBuilding(const std::string& path, SceneObject** root) const {
    for (const auto& [p, r] : building_)
      if (p == path) {
        *root = r;
        return true;
      }
    return false;
  }

  // The object a path names from `base` (its children), or from `roots` when base is null.
  // Null, with the reason in `error`, when there is none.
  static SceneObject* FindObject(const std::vector<SceneObject*>& roots, SceneObject* base,
                                 const ReferencePath& ref, std::string& error);
  // The object's `index`th component of a type named `typeName` (derived types count).
  static Component* FindComponent(const SceneObject& object, const std::string& typeName, int index,
                                  std::string& error);

 private:
  struct Pending {
    std::string text;      // the reference as written
    ReferencePath ref;
    std::string where;     // JSON path of the value
    std::string wantedName;
    std::function<bool(Object*)> assign;
  };
  struct Unit {
    UnitKind kind;
    std::string file;
    std::vector<std::string> path;
    std::vector<SceneObject*> roots;
    std::vector<Pending> pending;
  };
  std::string PathText(const Unit& u) const;
  void ErrorAt(const std::string& where, std::string_view message);
  Unit& Top() { return units_.back(); }

  World* world_;
  std::vector<Unit> units_;
  std::vector<std::pair<std::string, SceneObject*>> building_;
  std::string error_;
};

}  // namespace engine
