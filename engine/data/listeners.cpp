/*
 * Binds listener calls written in scene data to registered methods, copies them and runs them.
 * Reading settles the method and its arguments at once, but leaves the target to a callback that
 * fills it in by address. Arguments are held as untyped pointers, so makeArg, the parameter codecs
 * and invoke must all come from the same MethodInfo.
 */
#include "engine/data/listeners.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/data/reference_path.h"

namespace engine::listeners_detail {

namespace {
// What a missing key reads as in messages; a named constant so a message never copies a value.
const nlohmann::json kNothing;

// Follows each chain through Base, so inherited methods are listed too.
std::string MethodNames(const TypeInfo* type, const TypeInfo* also) {
  std::string s;
  for (const TypeInfo* t : {type, also})
    for (; t != nullptr; t = t->Base())
      for (const auto& m : t->methods) s += (s.empty() ? "" : ", ") + m.name;
  return s.empty() ? "none" : s;
}

std::string ParamList(const MethodInfo& m) {
  std::string s;
  for (const auto& p : m.params) s += (s.empty() ? "" : ", ") + p->Expected();
  return s;
}

bool ReadOne(BoundCall& call, const nlohmann::json& e, const std::vector<std::shared_ptr<const FieldCodec>>& eventParams,
             ReadContext& ctx) {
  if (!e.is_object()) {
    ctx.Fail("a listener call {\"target\", \"method\", \"args\"}", e);
    return false;
  }
  // A misspelt key such as "arg" must be refused, or the call would be bound as if no arguments
  // had been given.
  for (auto it = e.begin(); it != e.end(); ++it)
    if (it.key() != "target" && it.key() != "method" && it.key() != "args") {
      ReadScope s(ctx, it.key());
      ctx.Error("unknown key " + text::Quoted(it.key()) + " of a listener call (expected target, method, args)");
      return false;
    }
  auto target = e.find("target");
  if (target == e.end() || !target->is_string() || target->get<std::string>().rfind('@', 0) != 0) {
    ReadScope s(ctx, "target");
    ctx.Fail("a target \"@path\" or \"@path:Type\"", target == e.end() ? kNothing : *target);
    return false;
  }
  ReferencePath ref;
  std::string why;
  if (!ReferencePath::Parse(std::string_view(target->get_ref<const std::string&>()).substr(1), ref, why)) {
    ReadScope s(ctx, "target");
    ctx.Error("bad reference: " + why);
    return false;
  }
  const TypeInfo* type = nullptr;
  const TypeInfo* common = nullptr;  // methods every target of this kind has
  if (ref.typeName.empty()) {
    type = TypeRegistry::Get().Find<SceneObject>();
  } else {
    type = TypeRegistry::Get().Find(ref.typeName);
    if (type == nullptr || type->kind != TypeKind::Component) {
      ReadScope s(ctx, "target");
      ctx.Error("unknown component type " + text::Quoted(ref.typeName));
      return false;
    }
    common = TypeRegistry::Get().Find<Component>();
  }
  auto methodName = e.find("method");
  if (methodName == e.end() || !methodName->is_string()) {
    ReadScope s(ctx, "method");
    ctx.Fail("a method name", methodName == e.end() ? kNothing : *methodName);
    return false;
  }
  const std::string& name = methodName->get_ref<const std::string&>();
  const std::string typeLabel = ref.typeName.empty() ? "SceneObject" : ref.typeName;
  call.method = type ? type->FindMethod(name) : nullptr;
  // The type's own table comes first, then the methods registered for Component, such as
  // SetEnabled.
  if (!call.method && common) call.method = common->FindMethod(name);
  if (!call.method) {
    ReadScope s(ctx, "method");
    ctx.Error("no method " + text::Quoted(name) + " registered for " + typeLabel + " (expected one of: " +
              MethodNames(type, common) + ")");
    return false;
  }
  const MethodInfo& m = *call.method;
  auto args = e.find("args");
  if (args == e.end()) {
    // Without "args" the method must take either nothing or exactly what the event passes,
    // compared by codec pointer. A method with one int parameter on an event that passes nothing
    // therefore needs "args": [5] or the like.
    bool same = m.params.size() == eventParams.size();
    for (size_t i = 0; same && i < m.params.size(); ++i) same = m.params[i] == eventParams[i];
    if (!m.params.empty() && !same) {
      ReadScope s(ctx, "method");
      ctx.Error(typeLabel + "." + name + " takes " + std::to_string(m.params.size()) + " argument(s) (" +
                ParamList(m) + "): give them in \"args\"");
      return false;
    }
    call.passesEventArgs = !m.params.empty();
  } else {
    ReadScope s(ctx, "args");
    // The count must match exactly; an empty list is accepted for a method without parameters.
    if (!args->is_array() || args->size() != m.params.size()) {
      ctx.Fail("a list of " + std::to_string(m.params.size()) + " argument(s) for " + typeLabel + "." + name +
                   (m.params.empty() ? std::string() : " (" + ParamList(m) + ")"),
               *args);
      return false;
    }
    for (size_t i = 0; i < m.params.size(); ++i) {
      ReadScope a(ctx, i);
      // Each argument has its own storage behind a shared pointer, so a reference argument's
      // callback still has a valid address after args grows.
      call.args.push_back(m.makeArg[i]());
      if (!m.params[i]->Read(call.args.back().get(), (*args)[i], ctx)) return false;
    }
  }
  ReadScope s(ctx, "target");
  // The callback answers false for a null object, where a reference field would accept it: a call
  // needs a target.
  ctx.ReadObjectRef(*target, typeid(Object), ref.typeName.empty() ? "an object" : "a " + ref.typeName,
                    [&call](Object* o) {
                      call.target = Ref<Object>(o);
                      return o != nullptr;
                    });
  return true;
}
}  // namespace

bool ReadBoundCalls(std::vector<BoundCall>& out, const nlohmann::json& value,
                    const std::vector<std::shared_ptr<const FieldCodec>>& eventParams, ReadContext& ctx) {
  if (!value.is_array()) {
    ctx.Fail("a list of listener calls {\"target\": \"@path:Type\", \"method\": \"Name\", \"args\": [...]}", value);
    return false;
  }
  // Filled in place: the second pass writes each call's target through its address.
  out.clear();
  out.resize(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    ReadScope s(ctx, i);
    // The first bad call ends the read, unlike a list field, which goes on to the other elements.
    if (!ReadOne(out[i], value[i], eventParams, ctx)) return false;
  }
  return true;
}

void CopyBoundCalls(std::vector<BoundCall>& dst, const std::vector<BoundCall>& src, const RemapTable& remap) {
  // Built aside and moved in at the end, so dst and src may be the same vector.
  std::vector<BoundCall> copy;
  copy.reserve(src.size());
  for (const BoundCall& s : src) {
    BoundCall c;
    c.method = s.method;
    c.passesEventArgs = s.passesEventArgs;
    if (Object* t = s.target.Get()) c.target = Ref<Object>(remap.Map(t));
    for (size_t i = 0; i < s.args.size(); ++i) {
      // Copying the shared pointers would make both calls share one value and leave references
      // inside it unmapped. ReadOne sets the method before it adds arguments, so the method is
      // there to index.
      c.args.push_back(s.method->makeArg[i]());
      s.method->params[i]->Copy(c.args.back().get(), s.args[i].get(), remap);
    }
    copy.push_back(std::move(c));
  }
  dst = std::move(copy);
}

// The event arguments must have the types and order of the eventParams given when the calls were
// read, since nothing here checks them again. A call without a target or method is skipped
// silently.
void CallBound(const BoundCall& call, const std::vector<std::shared_ptr<void>>& eventArgs) {
  Object* target = call.target.Get();
  if (target == nullptr || call.method == nullptr) return;
  // Method tables take the type's root pointer: Component* for components.
  void* root = nullptr;
  if (auto* c = dynamic_cast<Component*>(target))
    root = static_cast<void*>(c);
  else if (auto* o = dynamic_cast<SceneObject*>(target))
    root = static_cast<void*>(o);
  // An object that is neither a component nor a scene object has no root pointer a method could
  // take.
  if (root == nullptr) return;
  const auto& args = call.passesEventArgs ? eventArgs : call.args;
  CallGuarded(target, call.method->name, [&] { call.method->invoke(root, args); });
}

}  // namespace engine::listeners_detail
