#pragma once
// What a field codec needs from the scene loader while it reads one value. The loader
// keeps the JSON path for messages, and resolves references in a second pass, after every
// object of the file exists.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;

class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Records that the value at the current path is not what was expected.
  virtual void Fail(std::string_view expected, const nlohmann::json& got) = 0;
  // Records any other problem with the value at the current path ("unknown field ...").
  virtual void Error(std::string_view message) = 0;
  // Enters and leaves a key or index of the JSON path used in messages.
  virtual void Push(std::string_view key) = 0;
  virtual void Push(size_t index) = 0;
  virtual void Pop() = 0;
  // An object or component reference ("@path", "@path:Type#n"); `assign` runs in the second
  // pass with the resolved target (null for a JSON null) and answers whether the target is of
  // the field's type, so a reference to the wrong kind of thing fails with a message.
  // `wanted` is the field's element type.
  virtual void ReadObjectRef(const nlohmann::json& value, std::type_index wanted, std::string_view wantedName,
                             std::function<bool(Object*)> assign) = 0;
  // An asset reference ("asset:path"), loaded through the resolver registered for `wanted`.
  virtual std::shared_ptr<void> ReadAsset(const nlohmann::json& value, std::type_index wanted,
                                          std::string_view wantedName) = 0;
};

// Keeps a path element pushed for the lifetime of the scope.
class ReadScope {
 public:
  ReadScope(ReadContext& c, std::string_view key) : c_(c) { c_.Push(key); }
  ReadScope(ReadContext& c, size_t index) : c_(c) { c_.Push(index); }
  ~ReadScope() { c_.Pop(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  ReadContext& c_;
};

}  // namespace engine
