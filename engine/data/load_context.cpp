/*
 * Keeps a load as a stack of units, each with its JSON path, its root objects and its pending "@"
 * references. Readers push a step before a value and pop it afterwards, so an error can be placed;
 * only the first error is stored, and it stops EndUnit from resolving further references.
 * ReadObjectRef parses an "@" reference but leaves it on the current unit, and EndUnit looks it up
 * among the roots given to AddRoot. Templates and assets are fetched from SceneLoader as soon as
 * they are read. Each BeginUnit needs one EndUnit.
 */
#include "engine/data/load_context.h"

#include <cctype>

#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/data/scene_loader.h"

namespace engine {

namespace {
// Decides how Push writes a key: "size2" is plain and becomes .size2, while "2d", "my key" and the
// empty key are bracketed and quoted.
bool IsPlainKey(std::string_view key) {
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) return false;
  // The cast matters because isalnum is undefined for negative values, which bytes above 127 can
  // have as plain char.
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

constexpr size_t kShownLength = 60;

// Writes the value as JSON until the text is longer than a message shows, so a huge or deeply
// nested value costs no more than its first few characters.
void Sketch(const nlohmann::json& v, std::string& out) {
  if (out.size() > kShownLength) return;
  if (v.is_string()) {
    // The excerpt is taken before dump, so quoting and escaping work on the excerpt and not on the
    // whole string.
    out += nlohmann::json(text::Excerpt(v.get_ref<const std::string&>(), kShownLength + 1)).dump();
  } else if (v.is_array() || v.is_object()) {
    out += v.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      // Returning here leaves the bracket open, but the text is already past 60 characters, so
      // Describe shortens it anyway.
      if (out.size() > kShownLength) return;
      if (!first) out += ',';
      first = false;
      if (v.is_object()) out += nlohmann::json(text::Excerpt(it.key(), kShownLength + 1)).dump() + ':';
      Sketch(it.value(), out);
    }
    out += v.is_array() ? ']' : '}';
  } else {
    out += v.dump();
  }
}

// A sketch of exactly 60 characters is returned whole; one of 61 goes through Excerpt with a limit
// of 57.
std::string Describe(const nlohmann::json& v) {
  if (v.is_null()) return "nothing";
  std::string s;
  Sketch(v, s);
  return s.size() > kShownLength ? text::Excerpt(s, kShownLength - 3) : s;
}

// Whether a component answers to a type name: its own registered (or C++) name, a registered
// base type's, or "Transform" for any transform.
bool AnswersTo(const Component& c, std::string_view typeName) {
  if (c.TypeName() == typeName) return true;
  // typeid on the reference gives the dynamic type, so the walk starts at the most derived class
  // and climbs through Base().
  for (const TypeInfo* t = TypeRegistry::Get().Find(typeid(c)); t; t = t->Base())
    if (t->name == typeName) return true;
  return typeName == Transform::kTypeName && dynamic_cast<const Transform*>(&c) != nullptr;
}

// Lets FindComponent tell a type name that does not exist from a component the object merely
// lacks. The two transform names are accepted without asking the registry.
bool IsKnownComponentType(std::string_view typeName) {
  if (typeName == Transform::kTypeName || typeName == RectTransform::kTypeName) return true;
  const TypeInfo* t = TypeRegistry::Get().Find(typeName);
  return t && t->kind == TypeKind::Component;
}

std::string DescribeTarget(Object* o) {
  if (auto* c = dynamic_cast<Component*>(o)) return "a " + c->TypeName() + " component";
  return "an object";
}
}  // namespace

// The bottom unit has no file name, so messages and FileChain leave it out. It keeps units_
// non-empty, which every units_.back() relies on.
LoadContext::LoadContext(World* world) : world_(world) { units_.push_back(Unit{UnitKind::Code, "", {}, {}, {}}); }

std::string LoadContext::PathText(const Unit& u) const {
  std::string s;
  // The steps carry their own punctuation: ".objects", "[2]", ".name" join to ".objects[2].name",
  // and only the leading dot has to go.
  for (const auto& p : u.path) s += p;
  if (!s.empty() && s[0] == '.') s.erase(0, 1);
  return s;
}

// `where` is a parameter because EndUnit reports a pending reference long after reading has left
// its value.
void LoadContext::ErrorAt(const std::string& where, std::string_view message) {
  if (failed()) return;  // one message: the first problem
  const Unit& u = units_.back();
  std::string m;
  if (!u.file.empty()) m = u.file + ": ";
  if (!where.empty()) m += where + ": ";
  m += message;
  // Say where a nested file was used from: the two nearest files and the outermost one, so a
  // long chain of templates still makes a short message.
  std::vector<const Unit*> users;
  // Starts one below the top, since the current unit's file already opens the message, and goes
  // down so that the nearest user comes first.
  for (size_t i = units_.size() - 1; i-- > 0;)
    if (!units_[i].file.empty()) users.push_back(&units_[i]);
  constexpr size_t kNearest = 2;
  for (size_t i = 0; i < users.size(); ++i) {
    // With 5 users, the first two are written, then "and 2 more files", and i jumps to 4, the
    // outermost. With 3 users all are written, because leaving out one would save nothing.
    if (i == kNearest && users.size() > kNearest + 1) {
      m += "; and " + std::to_string(users.size() - kNearest - 1) + " more files";
      i = users.size() - 1;
    }
    std::string at = PathText(*users[i]);
    m += "; used by " + users[i]->file + (at.empty() ? "" : " at " + at);
  }
  error_ = std::move(m);
}

void LoadContext::Error(std::string_view message) { ErrorAt(PathText(units_.back()), message); }

void LoadContext::Fail(std::string_view expected, const nlohmann::json& got) {
  Error("expected " + std::string(expected) + ", got " + Describe(got));
}

void LoadContext::Push(std::string_view key) {
  // The path stores an excerpt, but the plain test below looks at the whole key.
  std::string k = text::Excerpt(key);
  if (IsPlainKey(key))
    Top().path.push_back("." + k);
  else
    Top().path.push_back("[" + nlohmann::json(k).dump() + "]");
}

void LoadContext::Push(size_t index) { Top().path.push_back("[" + std::to_string(index) + "]"); }

void LoadContext::Pop() {
  if (!Top().path.empty()) Top().path.pop_back();
}

// Growing units_ can move its elements, so a Unit& taken from Top() before this call must not be
// used after it.
void LoadContext::BeginUnit(UnitKind kind, std::string file) {
  units_.push_back(Unit{kind, std::move(file), {}, {}, {}});
}

void LoadContext::AddRoot(SceneObject* root) {
  if (root) Top().roots.push_back(root);
}

UnitKind LoadContext::unitKind() const { return units_.back().kind; }

// File names are compared exactly as given, so one file spelled in two ways counts as two.
bool LoadContext::IsInProgress(const std::string& file) const {
  for (const auto& u : units_)
    if (u.file == file) return true;
  return false;
}

std::string LoadContext::FileChain(const std::string& next) const {
  std::string s;
  for (const auto& u : units_)
    if (!u.file.empty()) s += u.file + " -> ";
  return s + next;
}

// Stops at the first reference that fails; when reading has already failed, none is tried.
bool LoadContext::EndUnit() {
  Unit& u = Top();
  for (size_t i = 0; i < u.pending.size() && !failed(); ++i) {
    Pending& p = u.pending[i];
    std::string why;
    // In a template the first root is the base, so "@" is the root itself and "@Panel" its child.
    // In a scene the base is null and the first segment is looked up among the roots.
    SceneObject* base = u.kind == UnitKind::Scene ? nullptr : (u.roots.empty() ? nullptr : u.roots[0]);
    if (u.kind == UnitKind::Scene && p.ref.segments.empty()) {
      ErrorAt(p.where, text::Quoted(p.text) + " names no object; a scene reference starts at a root object (\"@Name/Child\")");
      break;
    }
    SceneObject* object = FindObject(u.roots, base, p.ref, why);
    Object* target = object;
    if (object && !p.ref.typeName.empty()) target = FindComponent(*object, p.ref.typeName, p.ref.typeIndex, why);
    if (!target) {
      ErrorAt(p.where, "dangling reference " + text::Quoted(p.text) + ": " + why);
      break;
    }
    // assign refuses a target of the wrong type by returning false. The hint is added only when
    // the reference gave no type.
    if (!p.assign(target)) {
      std::string hint = p.ref.typeName.empty() ? "; name a component as \"@path:Type\"" : "";
      ErrorAt(p.where, "expected a reference to " + p.wantedName + ", but " + text::Quoted(p.text) + " is " +
                           DescribeTarget(target) + hint);
      break;
    }
  }
  // Popped after the loop because ErrorAt takes the file and its users from the stack, and popped
  // on failure too so that the stack stays balanced.
  units_.pop_back();
  return !failed();
}

// Descends one segment per turn, matching direct children only; `roots` serves just the first
// segment, and only without a base.
SceneObject* LoadContext::FindObject(const std::vector<SceneObject*>& roots, SceneObject* base,
                                     const ReferencePath& ref, std::string& error) {
  SceneObject* cur = base;
  for (size_t i = 0; i < ref.segments.size(); ++i) {
    const auto& seg = ref.segments[i];
    const std::vector<SceneObject*>& among = cur ? cur->children() : roots;
    int seen = 0;
    int same = 0;
    SceneObject* found = nullptr;
    for (SceneObject* o : among)
      if (o->name() == seg.name) {
        ++same;
        // The index counts same-named siblings from 0. Among A, B, A, index 1 gives the second A;
        // index 2 finds nothing, and the message asks for object 3 where there are 2.
        if (seen++ == seg.index && !found) found = o;
      }
    if (!found) {
      std::string where = i == 0 ? (cur ? "the template root" : "the scene root") : text::Quoted(ref.PathText(i));
      if (same == 0)
        error = "no object " + text::Quoted(seg.name) + " under " + where;
      else
        error = "[" + std::to_string(seg.index) + "] asks for object " + std::to_string(seg.index + 1) + " named \"" +
                seg.name + "\" under " + where + ", which has " + std::to_string(same);
      return nullptr;
    }
    cur = found;
  }
  // Reached with a null cur only when there is neither a base nor a segment.
  if (!cur) error = "the path names no object";
  return cur;
}

Component* LoadContext::FindComponent(const SceneObject& object, const std::string& typeName, int index,
                                      std::string& error) {
  if (!IsKnownComponentType(typeName)) {
    error = "unknown component type " + text::Quoted(typeName);
    return nullptr;
  }
  // Torn-down components are skipped before counting, so they take no index. Exact and derived
  // matches share one count, in component order.
  int seen = 0;
  for (const auto& c : object.components())
    if (!c->IsTornDown() && AnswersTo(*c, typeName)) {
      if (seen == index) return c.get();
      ++seen;
    }
  if (seen == 0)
    error = text::Quoted(object.Path()) + " has no " + typeName + " component";
  else
    error = "#" + std::to_string(index) + " asks for " + typeName + " component " + std::to_string(index + 1) +
            " of " + text::Quoted(object.Path()) + ", which has " + std::to_string(seen);
  return nullptr;
}

void LoadContext::ReadObjectRef(const nlohmann::json& value, std::type_index /*wanted*/, std::string_view wantedName,
                                std::function<bool(Object*)> assign) {
  const std::string expected = "a reference \"@path\" (or \"template:PATH\") to " + std::string(wantedName);
  // An explicit null is valid: the field is handed a null target and nothing is left pending.
  if (value.is_null()) {
    assign(nullptr);
    return;
  }
  if (!value.is_string()) {
    Fail(expected, value);
    return;
  }
  const std::string& text = value.get_ref<const std::string&>();
  static constexpr std::string_view kTemplate = "template:";
  if (text.rfind(kTemplate, 0) == 0) {
    SceneObject* root = SceneLoader::TemplateFor(*this, text.substr(kTemplate.size()));
    if (!root) return;
    // assign doubles as the type test. The root object is offered first and then each component
    // until one is accepted, so assign may run several times for one value.
    if (assign(root)) return;
    // A component-typed field takes the template root's component of its type.
    for (const auto& c : root->components())
      if (assign(c.get())) return;
    Error("the template's root has no " + std::string(wantedName));
    return;
  }
  if (text.empty() || text[0] != '@') {
    Fail(expected, value);
    return;
  }
  // Only scene and template units resolve "@" references, so other kinds refuse one at once.
  if (unitKind() == UnitKind::DataAsset || unitKind() == UnitKind::Code) {
    Error("a data asset cannot refer to scene objects (" + text::Quoted(text) + "); a template is named \"template:PATH\"");
    return;
  }
  Pending p;
  p.text = text;
  std::string why;
  if (!ReferencePath::Parse(std::string_view(text).substr(1), p.ref, why)) {
    Error("bad reference " + text::Quoted(text) + ": " + why);
    return;
  }
  // The path is saved now because it will have changed by the time EndUnit needs it for a message.
  p.where = PathText(Top());
  p.wantedName = std::string(wantedName);
  p.assign = std::move(assign);
  Top().pending.push_back(std::move(p));
}

// Unlike ReadObjectRef, this treats a JSON null as an error.
std::shared_ptr<void> LoadContext::ReadAsset(const nlohmann::json& value, std::type_index wanted,
                                             std::string_view wantedName) {
  static constexpr std::string_view kAsset = "asset:";
  if (!value.is_string() || value.get_ref<const std::string&>().rfind(kAsset, 0) != 0) {
    Fail("an asset \"asset:PATH\" of type " + std::string(wantedName), value);
    return nullptr;
  }
  std::shared_ptr<Asset> a =
      SceneLoader::AssetFor(*this, wanted, std::string(wantedName), value.get<std::string>().substr(kAsset.size()));
  // The void pointer shares ownership with `a` and holds the address of its Asset base.
  return a ? std::static_pointer_cast<void>(a) : nullptr;
}

}  // namespace engine
