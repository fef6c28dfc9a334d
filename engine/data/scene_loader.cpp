/*
 * Builds scenes, templates and assets from JSON files into a World. A load opens a unit on the
 * LoadContext for each file it builds from, makes the content and closes the unit with EndUnit,
 * which settles the references and whose answer decides success. BuildNode makes objects
 * recursively and hands nodes with a "template" key to BuildInstance, which comes back to
 * BuildNode with the template's own file. Problems are recorded on the context, and the steps
 * return early once one is found. Finished templates and assets are kept in the world's AssetCache
 * for later requests.
 */
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/data/field_codecs.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/json_file.h"
#include "engine/data/load_context.h"
#include "engine/data/project.h"

namespace engine {

namespace {
using nlohmann::json;

// What a missing key reads as in messages; a named constant so a message never copies a value.
const json kNothing;

// Templates may hold instances of other templates, so the files alone do not bound how deep
// objects nest; the builder recurses once per level and stops here.
constexpr int kMaxObjectDepth = 64;

// Whatever the JSON library or the file system still throws while a file is read becomes that
// file's one message, so the usual failure path drops everything the load made.
template <typename F>
void Guarded(LoadContext& ctx, F&& read) {
  // Recording the exception instead of passing it on lets the caller go on to its EndUnit, which
  // has to match the BeginUnit before it.
  try {
    read();
  } catch (const std::exception& e) {
    ctx.Error("cannot be read: " + text::Excerpt(e.what(), 200));
  }
}

constexpr const char* kObjectKeys[] = {"name",  "tag",  "layer",      "active",  "position",
                                       "rotation", "scale", "rect", "components", "children"};
constexpr const char* kInstanceKeys[] = {"template", "name",  "tag",  "layer", "active",
                                         "position", "rotation", "scale", "rect", "overrides"};
// Without "components", "children" or "template", an override can change an object the template
// has but cannot add to it.
constexpr const char* kOverrideObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect"};
constexpr const char* kComponentKeys[] = {"type", "enabled", "fields"};
constexpr const char* kOverrideComponentKeys[] = {"enabled", "fields"};
// ApplyProperties pairs these keys with its `values` array by position. Its static_assert compares
// just the two lengths, so a new order here needs the same order there.
constexpr const char* kRectKeys[] = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"};
constexpr const char* kSceneKeys[] = {"name", "objects"};
constexpr const char* kDataAssetKeys[] = {"type", "fields"};

template <size_t N>
std::string KeyList(const char* const (&keys)[N]) {
  std::string s;
  for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

// Refuses a misspelled key such as "postion" instead of ignoring it. The check stops at the first
// unknown key, with that key on the path, so the message points at it.
template <size_t N>
bool CheckKeys(LoadContext& ctx, const json& obj, const char* const (&known)[N], const std::string& what) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; })) {
      ReadScope s(ctx, it.key());
      ctx.Error("unknown key " + text::Quoted(it.key()) + " of " + what + " (expected one of: " + KeyList(known) + ")");
      return false;
    }
  return true;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Name, tag, layer, switch, transform and rect of an object.
bool ApplyProperties(LoadContext& ctx, const json& desc, SceneObject& o, bool withName) {
  const Project& project = Project::Current();
  // BuildNode passes false because it has already named the object when creating it. Instances and
  // overrides pass true, since they may rename what the template made.
  if (withName)
    if (auto it = desc.find("name"); it != desc.end()) {
      ReadScope s(ctx, "name");
      if (!it->is_string()) {
        ctx.Fail("a name (a string)", *it);
        return false;
      }
      o.SetName(it->get<std::string>());
    }
  if (auto it = desc.find("tag"); it != desc.end()) {
    ReadScope s(ctx, "tag");
    if (!it->is_string() || !project.IsTag(it->get<std::string>())) {
      ctx.Fail("one of the project's tags (" + JoinNames(project.tags()) + ")", *it);
      return false;
    }
    o.SetTag(it->get<std::string>());
  }
  if (auto it = desc.find("layer"); it != desc.end()) {
    ReadScope s(ctx, "layer");
    // Anything that is not a string takes the same -1 as a failed lookup, so a layer given as the
    // number 3 is refused too.
    int layer = it->is_string() ? project.LayerIndex(it->get<std::string>()) : -1;
    if (layer < 0) {
      ctx.Fail("one of the project's layers (" + project.LayerNames() + ")", *it);
      return false;
    }
    o.SetLayer(layer);
  }
  if (auto it = desc.find("active"); it != desc.end()) {
    ReadScope s(ctx, "active");
    bool on = true;
    if (!CodecFor<bool>()->Read(&on, *it, ctx)) return false;
    o.SetActive(on);
  }
  Transform& t = o.transform();
  // Pairs a key with the getter and setter of one transform value, so the three keys share one
  // loop body. They are applied in the order listed below, whatever the order in the file.
  struct Slot {
    const char* key;
    Vec3 (Transform::*get)() const;
    void (Transform::*set)(Vec3);
  };
  for (const Slot& slot : {Slot{"position", &Transform::localPosition, &Transform::SetLocalPosition},
                           Slot{"rotation", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles},
                           Slot{"scale", &Transform::localScale, &Transform::SetLocalScale}})
    if (auto it = desc.find(slot.key); it != desc.end()) {
      ReadScope s(ctx, slot.key);
      // The read starts from the present value, not from zero, so whatever the codec leaves
      // untouched keeps what the object had.
      Vec3 v = (t.*slot.get)();
      if (!CodecFor<Vec3>()->Read(&v, *it, ctx)) return false;
      (t.*slot.set)(v);
    }
  if (auto it = desc.find("rect"); it != desc.end()) {
    ReadScope s(ctx, "rect");
    // BuildNode asks for a rect when its own node has this key, so null turns up where an instance
    // or an override gives a rect to an object made without one.
    RectTransform* r = o.rectTransform();
    if (r == nullptr) {
      ctx.Error(text::Quoted(o.name()) + " has a plain transform: a template instance cannot give its root a rect");
      return false;
    }
    if (!it->is_object()) {
      ctx.Fail("an object of rect values (" + KeyList(kRectKeys) + ")", *it);
      return false;
    }
    if (!CheckKeys(ctx, *it, kRectKeys, "a rect")) return false;
    // The values are read into copies first, so a bad one returns before a setter has run and the
    // rect stays as it was. A key that is not given writes its present value back: with just
    // "pivot" in the file, only values[2] can differ.
    Vec2 values[] = {r->anchorMin(), r->anchorMax(), r->pivot(), r->anchoredPosition(), r->sizeDelta()};
    static_assert(std::size(values) == std::size(kRectKeys));
    for (size_t i = 0; i < std::size(kRectKeys); ++i)
      if (auto v = it->find(kRectKeys[i]); v != it->end()) {
        ReadScope k(ctx, kRectKeys[i]);
        if (!CodecFor<Vec2>()->Read(&values[i], *v, ctx)) return false;
      }
    r->SetAnchorMin(values[0]);
    r->SetAnchorMax(values[1]);
    r->SetPivot(values[2]);
    r->SetAnchoredPosition(values[3]);
    r->SetSizeDelta(values[4]);
    t.SetLocalPosition(t.localPosition());  // layout values changed: count it as a transform write
  }
  return true;
}

// Shared by new components and component overrides. A missing "enabled" or "fields" leaves that
// part of the component as it is.
bool ReadComponentBody(LoadContext& ctx, const json& desc, Component& c, const TypeInfo& info) {
  if (auto it = desc.find("enabled"); it != desc.end()) {
    ReadScope s(ctx, "enabled");
    bool on = true;
    if (!CodecFor<bool>()->Read(&on, *it, ctx)) return false;
    c.SetEnabled(on);
  }
  if (auto it = desc.find("fields"); it != desc.end()) {
    ReadScope s(ctx, "fields");
    if (!it->is_object()) {
      ctx.Fail("an object of field values", *it);
      return false;
    }
    // The address functions made by TypeBuilder::Field cast this void* back to Component before
    // going down to the class, so it has to be made from a Component pointer and not from a
    // derived one.
    if (!ReadFields(info, static_cast<void*>(&c), *it, ctx)) return false;
  }
  // The context has the last word: an error recorded earlier in the load stops the caller too,
  // even when the reads here went well.
  return !ctx.failed();
}

bool BuildComponent(LoadContext& ctx, const json& desc, SceneObject& o) {
  if (!desc.is_object()) {
    ctx.Fail("a component {\"type\": ..., \"enabled\": ..., \"fields\": {...}}", desc);
    return false;
  }
  if (!CheckKeys(ctx, desc, kComponentKeys, "a component")) return false;
  auto type = desc.find("type");
  const TypeInfo* info = nullptr;
  {
    ReadScope s(ctx, "type");
    if (type == desc.end() || !type->is_string()) {
      ctx.Fail("a component type name", type == desc.end() ? kNothing : *type);
      return false;
    }
    const std::string& name = type->get_ref<const std::string&>();
    info = TypeRegistry::Get().Find(name);
    // Tested before the result of the lookup, so a listed transform gets this hint whether or not
    // its type is registered.
    if (name == Transform::kTypeName || name == RectTransform::kTypeName) {
      ctx.Error("the transform is not listed as a component: give the object's position, rotation, scale (and rect)");
      return false;
    }
    if (info == nullptr) {
      ctx.Error("unknown component type " + text::Quoted(name));
      return false;
    }
    if (info->kind != TypeKind::Component) {
      ctx.Error(text::Quoted(name) + " is not a component type");
      return false;
    }
    if (!info->makeComponent) {
      ctx.Error(text::Quoted(name) + " cannot be made from data (it is abstract or has no default constructor)");
      return false;
    }
  }
  std::unique_ptr<Component> made = info->makeComponent();
  // Taken before the pointer is moved: Attach takes over ownership, but the component stays where
  // it is in memory. Attaching before the fields are read means a component that fails halfway
  // already belongs to its object and goes away with it.
  Component& c = *made;
  o.Attach(std::move(made));  // while loading, nothing wakes yet
  return ReadComponentBody(ctx, desc, c, *info);
}

// Declared ahead because BuildInstance and BuildNode call each other.
SceneObject* BuildNode(LoadContext& ctx, const json& desc, SceneObject* parent, bool isTemplate);

// One override: "Child/Path" sets object properties, "Child/Path:Type#n" a component's.
struct Override {
  std::string key;
  // Points into the instance's JSON, which has to outlive this record.
  const json* value;
  ReferencePath ref;
  SceneObject* object = nullptr;
  // Null when the key names an object. ApplyOverride picks the kind of override by this.
  Component* component = nullptr;
};

// Finds what an override key names, by the template's own names.
bool FindOverrideTarget(LoadContext& ctx, Override& o, SceneObject& root, const std::string& templatePath) {
  ReadScope s(ctx, o.key);
  std::string why;
  if (!ReferencePath::Parse(o.key, o.ref, why)) {
    ctx.Error("bad override key: " + why + " (expected \"Child/Path\" or \"Child/Path:Type\")");
    return false;
  }
  if (o.ref.segments.empty() && o.ref.typeName.empty()) {
    ctx.Error("the root's own properties go on the instance itself, not in overrides");
    return false;
  }
  // A key such as ":Body2D" has no segments and means the root itself, and the test above has made
  // sure that it names a type. With segments, FindObject does the search and `why` receives its
  // reason.
  o.object = o.ref.segments.empty() ? &root : LoadContext::FindObject({}, &root, o.ref, why);
  if (o.object && !o.ref.typeName.empty())
    o.component = LoadContext::FindComponent(*o.object, o.ref.typeName, o.ref.typeIndex, why);
  if (!o.object || (!o.ref.typeName.empty() && !o.component)) {
    ctx.Error("template " + text::Quoted(templatePath) + " has nothing to override here: " + why);
    return false;
  }
  return true;
}

bool ApplyOverride(LoadContext& ctx, const Override& o) {
  ReadScope s(ctx, o.key);
  const json& value = *o.value;
  if (!value.is_object()) {
    ctx.Fail(o.component ? "a component override {\"enabled\": ..., \"fields\": {...}}"
                         : "an object of properties (" + KeyList(kOverrideObjectKeys) + ")",
             value);
    return false;
  }
  if (!o.component)
    return CheckKeys(ctx, value, kOverrideObjectKeys, "an object override") && ApplyProperties(ctx, value, *o.object, true);
  // Looks up the component's runtime type and not the name in the key, so the fields read are
  // those of the actual class.
  const TypeInfo* info = TypeRegistry::Get().Find(typeid(*o.component));
  if (!info) {
    ctx.Error(o.ref.typeName + " has no fields to override; transforms are set with position, rotation, scale and rect");
    return false;
  }
  return CheckKeys(ctx, value, kOverrideComponentKeys, "a component override") &&
         ReadComponentBody(ctx, value, *o.component, *info);
}

// Builds a new copy from the template's file instead of cloning the object TemplateFor caches. A
// result that is not null does not mean success: the root is also returned after a failure, so
// callers have to ask the context. `parent` and `isTemplate` are passed on, so a template whose
// root is itself an instance still gets a template object as its root.
SceneObject* BuildInstance(LoadContext& ctx, const json& desc, SceneObject* parent, bool isTemplate) {
  if (!CheckKeys(ctx, desc, kInstanceKeys, "a template instance")) return nullptr;
  // operator[] on a const json cannot add a missing key, so the key must exist. BuildNode comes
  // here only after finding it.
  const json& pathValue = desc["template"];
  std::string path;
  json file;
  SceneObject* root = nullptr;
  {
    ReadScope s(ctx, "template");
    if (!pathValue.is_string() || !Assets::IsSafePath(pathValue.get<std::string>())) {
      ctx.Fail("a template path under the assets folder (\"templates/x.json\")", pathValue);
      return nullptr;
    }
    path = pathValue.get<std::string>();
    // If A holds B and B holds A, building would nest without end; the second A is caught here,
    // before its file is read again.
    if (ctx.IsInProgress(path)) {
      ctx.Error("template " + text::Quoted(path) + " includes itself (" + ctx.FileChain(path) + ")");
      return nullptr;
    }
    std::string why;
    JsonFileStatus st = ReadJsonFile(path, file, why);
    if (st == JsonFileStatus::Missing) {
      ctx.Error("unknown template " + text::Quoted(path) + " (" + why + ")");
      return nullptr;
    }
    // The unit opens between the two status tests: a missing file is recorded in the unit of the
    // file that names it, a malformed one in its own. From here on there is no return before
    // EndUnit.
    ctx.BeginUnit(UnitKind::Template, path);
    if (st == JsonFileStatus::Bad) {
      ctx.Error(why);
    } else {
      Guarded(ctx, [&] { root = BuildNode(ctx, file, parent, isTemplate); });
      ctx.AddRoot(root);
    }
    // The template's own references point inside it, by its own names: they resolve before
    // the instance renames anything.
    if (!ctx.EndUnit() || root == nullptr) return root;
  }
  // The "template" scope has closed, so messages from here on name the instance's own keys.
  if (!ApplyProperties(ctx, desc, *root, true)) return root;
  if (auto it = desc.find("overrides"); it != desc.end()) {
    ReadScope s(ctx, "overrides");
    if (!it->is_object()) {
      ctx.Fail("an object of overrides keyed by \"Child/Path\" or \"Child/Path:Type\"", *it);
      return root;
    }
    // Every key names a part by the template's names, so find them all before renaming any.
    std::vector<Override> overrides;
    // Take the keys "Title", which renames the object to "Header", and "Title:Text". If the first
    // were applied as soon as it was found, the second would look for a "Title" that is gone.
    for (auto o = it->begin(); o != it->end(); ++o) {
      overrides.push_back(Override{o.key(), &o.value(), {}, nullptr, nullptr});
      if (!FindOverrideTarget(ctx, overrides.back(), *root, path)) return root;
    }
    // nlohmann::json keeps object keys sorted, so overrides are applied in key order and not in
    // the order of the file.
    for (const Override& o : overrides)
      if (!ApplyOverride(ctx, o)) return root;
  }
  return root;
}

// Builds an object (or a template instance) and everything under it. Returns the object once
// made, also when something inside it failed (so a failed template can be thrown away).
SceneObject* BuildNode(LoadContext& ctx, const json& desc, SceneObject* parent, bool isTemplate) {
  if (!desc.is_object()) {
    ctx.Fail("an object {\"name\": ..., \"components\": [...], \"children\": [...]} or a template instance", desc);
    return nullptr;
  }
  // Comes before the key check because an instance has its own list of keys. It adds no level of
  // its own: the template's root object comes back through this function and is counted then.
  if (desc.contains("template")) return BuildInstance(ctx, desc, parent, isTemplate);
  // Counting from 0, the 64th nested object enters with a depth of 63 and passes; the 65th finds
  // 64 and is refused.
  if (ctx.objectDepth >= kMaxObjectDepth) {
    ctx.Error("objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep (templates included)");
    return nullptr;
  }
  // The destructor lowers the count on each early return below, and also when an exception passes
  // through on its way to Guarded.
  struct Level {
    explicit Level(LoadContext& c) : ctx(c) { ++ctx.objectDepth; }
    ~Level() { --ctx.objectDepth; }
    LoadContext& ctx;
  } level(ctx);
  if (!CheckKeys(ctx, desc, kObjectKeys, "an object")) return nullptr;
  auto name = desc.find("name");
  if (name == desc.end() || !name->is_string()) {
    ReadScope s(ctx, "name");
    ctx.Fail("a name (a string)", name == desc.end() ? kNothing : *name);
    return nullptr;
  }
  World& world = *ctx.world();
  // The kind of transform is settled at creation, so the key is looked for now although its values
  // are read later by ApplyProperties.
  bool rect = desc.contains("rect");
  // Only the root of a template is made as a template object; its children are created as ordinary
  // objects under their parent.
  SceneObject* o = isTemplate && parent == nullptr ? world.CreateTemplateObject(name->get<std::string>(), nullptr, rect)
                                                   : world.CreateObject(name->get<std::string>(), parent, rect);
  // Noted before any component is read, so a field inside the template that names the same
  // template can be given this root by TemplateFor.
  if (isTemplate && parent == nullptr) ctx.NoteTemplateRoot(o);
  if (!ApplyProperties(ctx, desc, *o, false)) return o;
  if (auto it = desc.find("components"); it != desc.end()) {
    ReadScope s(ctx, "components");
    if (!it->is_array()) {
      ctx.Fail("a list of components", *it);
      return o;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      ReadScope e(ctx, i);
      if (!BuildComponent(ctx, (*it)[i], *o)) return o;
    }
  }
  if (auto it = desc.find("children"); it != desc.end()) {
    ReadScope s(ctx, "children");
    if (!it->is_array()) {
      ctx.Fail("a list of child objects", *it);
      return o;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      ReadScope e(ctx, i);
      // The returned pointer cannot show a failure, since a half-built child is returned as well,
      // so the context is asked instead.
      BuildNode(ctx, (*it)[i], o, isTemplate);
      if (ctx.failed()) return o;
    }
  }
  return o;
}

std::shared_ptr<Asset> DataAssetFor(LoadContext& ctx, const std::string& path) {
  AssetCache& cache = AssetCache::For(ctx.world());
  const std::string key = AssetCache::Key(path);
  // The key is the path alone, so requests for one data asset in a world share a single object.
  if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second;
  // An asset enters the cache after its fields are read, so one that leads back to itself has no
  // finished object to offer. Unlike a template under construction, it is refused.
  if (ctx.IsInProgress(path)) {
    ctx.Error("data asset " + text::Quoted(path) + " refers to itself (" + ctx.FileChain(path) + ")");
    return nullptr;
  }
  json file;
  std::string why;
  JsonFileStatus st = ReadJsonFile(path, file, why);
  if (st == JsonFileStatus::Missing) {
    ctx.Error("missing asset " + text::Quoted(path) + " (" + why + ")");
    return nullptr;
  }
  ctx.BeginUnit(UnitKind::DataAsset, path);
  std::shared_ptr<Asset> asset;
  // The returns inside leave just the lambda, so EndUnit below still runs. `asset` stays null
  // unless the last line of the lambda is reached without an error.
  Guarded(ctx, [&] {
    if (st == JsonFileStatus::Bad) {
      ctx.Error(why);
      return;
    }
    if (!file.is_object()) {
      ctx.Fail("a data asset {\"type\": ..., \"fields\": {...}}", file);
      return;
    }
    if (!CheckKeys(ctx, file, kDataAssetKeys, "a data asset")) return;
    const TypeInfo* info = nullptr;
    {
      auto type = file.find("type");
      ReadScope t(ctx, "type");
      if (type == file.end() || !type->is_string()) {
        ctx.Fail("a data asset type name", type == file.end() ? kNothing : *type);
        return;
      }
      const std::string& name = type->get_ref<const std::string&>();
      info = TypeRegistry::Get().Find(name);
      if (!info || info->kind != TypeKind::Asset) {
        ctx.Error("unknown data asset type " + text::Quoted(name));
        return;
      }
      if (!info->makeValue) {
        ctx.Error(text::Quoted(name) + " cannot be made from data (it is abstract or has no default constructor)");
        return;
      }
    }
    // TypeBuilder converts an asset to shared_ptr<Asset> before turning it into void, so casting
    // back to Asset, and not to the concrete class, gives the right pointer.
    auto made = std::static_pointer_cast<Asset>(info->makeValue());
    made->SetAssetPath(path);
    // The file name stands in for a missing name: "data/coin.json" gives "coin". It is set before
    // the fields, so a registered field for the name can still replace it.
    if (made->name.empty()) made->name = std::filesystem::path(path).stem().string();
    if (auto fields = file.find("fields"); fields != file.end()) {
      ReadScope f(ctx, "fields");
      if (!fields->is_object())
        ctx.Fail("an object of field values", *fields);
      else
        ReadFields(*info, static_cast<void*>(made.get()), *fields, ctx);
    }
    if (!ctx.failed()) asset = std::move(made);
  });
  if (!ctx.EndUnit()) return nullptr;
  // Stored after EndUnit has succeeded, so a failed asset is not remembered and the next request
  // reads the file again.
  cache.assets[key] = asset;
  return asset;
}
}  // namespace

SceneObject* SceneLoader::TemplateFor(LoadContext& ctx, const std::string& path) {
  if (!Assets::IsSafePath(path)) {
    ctx.Error("template path " + text::Quoted(path) + " must stay inside the assets folder");
    return nullptr;
  }
  World* world = ctx.world();
  if (!world) {
    ctx.Error("template " + text::Quoted(path) + " needs a world to load into");
    return nullptr;
  }
  AssetCache& cache = AssetCache::For(world);
  const std::string key = AssetCache::Key(path);
  // An entry whose Ref no longer holds an object is passed over; the template is then built anew
  // and replaces it.
  if (auto it = cache.templates.find(key); it != cache.templates.end() && it->second) return it->second.Get();
  // `building` stays null while the template has no root object yet. There is nothing to hand out
  // then, so that case is an error.
  if (SceneObject* building = nullptr; ctx.IsTemplateBuilding(path, &building)) {
    if (building) return building;  // a template naming itself
    ctx.Error("template " + text::Quoted(path) + " refers to itself (" + ctx.FileChain(path) + ")");
    return nullptr;
  }
  json file;
  std::string why;
  JsonFileStatus st = ReadJsonFile(path, file, why);
  if (st == JsonFileStatus::Missing) {
    ctx.Error("unknown template " + text::Quoted(path) + " (" + why + ")");
    return nullptr;
  }
  ctx.BeginUnit(UnitKind::Template, path);
  ctx.BeginTemplateBuild(path);
  SceneObject* root = nullptr;
  if (st == JsonFileStatus::Bad) {
    ctx.Error(why);
  } else {
    // The null parent together with `true` is what makes BuildNode create the root as a template
    // object.
    Guarded(ctx, [&] { root = BuildNode(ctx, file, nullptr, true); });
    ctx.AddRoot(root);
  }
  // Both ends run whether or not the build worked, and close in the reverse order of the two Begin
  // calls.
  ctx.EndTemplateBuild();
  if (!ctx.EndUnit()) {
    // BuildNode returns a root even when something inside it failed, so the half-built object is
    // removed from the world here.
    if (root) world->Destroy(root);
    return nullptr;
  }
  cache.templates[key] = Ref<SceneObject>(root);
  return root;
}

std::shared_ptr<Asset> SceneLoader::AssetFor(LoadContext& ctx, std::type_index wanted, const std::string& wantedName,
                                             const std::string& path) {
  if (!Assets::IsSafePath(path)) {
    ctx.Error("asset path " + text::Quoted(path) + " must stay inside the assets folder");
    return nullptr;
  }
  const AssetResolvers::Resolver* resolver = AssetResolvers::Find(wanted);
  if (!resolver) {
    // Without a resolver for the type, the extension decides: a .json file is read as a data
    // asset, and anything else is an error.
    if (std::filesystem::path(path).extension() == ".json") return DataAssetFor(ctx, path);
    const TypeInfo* info = TypeRegistry::Get().Find(wanted);
    ctx.Error("no loader for " + (info ? info->name : wantedName) + " assets (\"" + path +
              "\"); data assets are .json files");
    return nullptr;
  }
  AssetCache& cache = AssetCache::For(ctx.world());
  // The type is part of the key because one file may be loaded as two types, and the first must
  // not be returned for the second. The line break keeps these keys apart from the plain path keys
  // of data assets.
  const std::string key = AssetCache::Key(path) + '\n' + wanted.name();
  if (auto it = cache.assets.find(key); it != cache.assets.end()) return it->second;
  if (!Assets::Exists(path)) {
    ctx.Error("missing asset " + text::Quoted(path) + " (no such file in the assets folder " + Assets::Root() + ")");
    return nullptr;
  }
  std::shared_ptr<Asset> a;
  // Caught here and not left to Guarded, so the message can name the asset and the wanted type.
  try {
    a = (*resolver)(path);
  } catch (const std::exception& e) {
    ctx.Error("cannot load asset " + text::Quoted(path) + " as " + wantedName + ": " + e.what());
    return nullptr;
  }
  if (!a) {
    ctx.Error("cannot load asset " + text::Quoted(path) + " as " + wantedName);
    return nullptr;
  }
  // The resolver may have set a path or a name itself; only empty ones are filled in.
  if (a->assetPath().empty()) a->SetAssetPath(path);
  if (a->name.empty()) a->name = std::filesystem::path(path).stem().string();
  cache.assets[key] = a;
  return a;
}

bool SceneLoader::BuildScene(World& world, const std::string& name, std::string& error) {
  AssetCache& cache = AssetCache::For(&world);
  // Gives the message to the caller and to LastError together, and returns false so a failing test
  // can return it directly.
  auto fail = [&](std::string message) {
    error = std::move(message);
    cache.lastError = error;
    return false;
  };
  // The name becomes part of a path below, so separators and a leading dot are refused: "../x" and
  // "a/b" both fail. The test for an empty name comes first because name[0] is read last.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
    return fail("scene name " + text::Quoted(name) + " is not a file name in scenes/");
  const std::string file = "scenes/" + name + ".json";
  std::string why;
  // ApplyProperties checks tags and layers against the project, so it has to be ready before any
  // object is built.
  if (!Project::Ready(&why)) return fail(why);
  json scene;
  JsonFileStatus st = ReadJsonFile(file, scene, why);
  if (st == JsonFileStatus::Missing) return fail(text::Excerpt(file, 200) + ": no such scene (" + why + ")");
  if (st == JsonFileStatus::Bad) return fail(file + ": " + why);

  // Stays open until the function returns, so components attached during the build do not wake
  // before EndUnit has settled their references.
  World::LoadingScope loading(world);
  LoadContext ctx(&world);
  ctx.BeginUnit(UnitKind::Scene, file);
  Guarded(ctx, [&] {
    if (!scene.is_object()) {
      ctx.Fail("a scene {\"name\": ..., \"objects\": [...]}", scene);
      return;
    }
    if (!CheckKeys(ctx, scene, kSceneKeys, "a scene")) return;
    // The name is optional, but when given it must equal the file name the scene was asked for by.
    if (auto n = scene.find("name"); n != scene.end()) {
      ReadScope s(ctx, "name");
      if (!n->is_string() || n->get<std::string>() != name) {
        ctx.Fail("the scene's file name " + text::Quoted(name), *n);
        return;
      }
    }
    auto objects = scene.find("objects");
    // Opened before the test, so a missing list is reported under "objects" too.
    ReadScope s(ctx, "objects");
    if (objects == scene.end() || !objects->is_array()) {
      ctx.Fail("a list of objects", objects == scene.end() ? kNothing : *objects);
      return;
    }
    for (size_t i = 0; i < objects->size() && !ctx.failed(); ++i) {
      ReadScope e(ctx, i);
      // AddRoot receives whatever came back, including a half-built root or null, and the loop
      // condition then stops at the first failure.
      ctx.AddRoot(BuildNode(ctx, (*objects)[i], nullptr, false));
    }
  });
  if (!ctx.EndUnit()) return fail(ctx.error());
  // Clears the message of an earlier failed load, so LastError speaks of the latest one.
  cache.lastError.clear();
  return true;
}

// `error` is overwritten whatever the outcome, so a null result is the sign of failure. Unlike
// BuildScene, this leaves LastError alone.
SceneObject* SceneLoader::LoadTemplate(World& world, const std::string& path, std::string& error) {
  LoadContext ctx(&world);
  SceneObject* root = TemplateFor(ctx, path);
  error = ctx.error();
  return root;
}

// The reference points into the world's cache: its text changes with the next BuildScene, so copy
// it to keep it.
const std::string& SceneLoader::LastError(World& world) { return AssetCache::For(&world).lastError; }

// Every world reads scenes it has no code builder for from the assets folder.
ENGINE_REGISTER(SceneFiles) {
  // Gives the world a cache of its own, so templates and assets loaded for one world are not
  // handed to another.
  World::AddInstaller([](World& w) {
    w.SetExtension(std::make_shared<AssetCache>());
    w.SetSceneFallback([](World& world, const std::string& name) {
      std::string error;
      // The fallback can answer only yes or no, so the reason for a failure goes to the log;
      // BuildScene has also kept it for LastError.
      if (SceneLoader::BuildScene(world, name, error)) return true;
      Log::Error(error);
      return false;
    });
  });
}

}  // namespace engine
