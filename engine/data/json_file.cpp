#include "engine/data/json_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/text.h"
#include "engine/data/assets.h"

namespace engine {

namespace {
using nlohmann::json;

std::string LineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Where the first bracket beyond the depth limit opens. Only called once the parser has read
// that far, so everything before it is well-formed JSON and strings are all that can hide a
// bracket.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's own tree builder, refusing nesting past the limit as it meets it, so nothing
// that later walks the tree (reading, copying, printing) can recurse without bound. Errors
// are recorded rather than thrown.
class Builder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  explicit Builder(json& out) : Base(out, false) {}

  bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
  bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*lastToken*/, const Exception& ex) {
    position_ = position;
    what_ = ex.what();
    id_ = ex.id;
    return false;
  }

  bool isTooDeep() const { return isTooDeep_; }
  size_t position() const { return position_; }
  const std::string& what() const { return what_; }
  int id() const { return id_; }

 private:
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    isTooDeep_ = true;
    return false;
  }
  int depth_ = 0;
  bool isTooDeep_ = false;
  size_t position_ = 0;
  std::string what_;
  int id_ = 0;
};

// The library's message without its "[json.exception...] parse error " prefix, the text it
// quotes cut short.
std::string Reason(const std::string& what) {
  std::string reason = what;
  if (auto close = reason.find("] "); reason.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
    reason.erase(0, close + 2);
  if (reason.rfind("parse error ", 0) == 0) reason.erase(0, 12);
  static constexpr std::string_view kLastRead = "; last read: '";
  if (auto at = reason.find(kLastRead); at != std::string::npos) {
    const size_t start = at + kLastRead.size();
    const size_t end = reason.rfind('\'');
    const std::string token = reason.substr(start, end != std::string::npos && end >= start ? end - start : std::string::npos);
    reason = reason.substr(0, start) + text::Excerpt(token, 40) + "'";
  }
  return text::Excerpt(reason, 200);
}
}  // namespace

bool ParseJsonText(std::string_view text, json& out, std::string& error) {
  json parsed;
  Builder builder(parsed);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &builder) && !builder.isTooDeep();
  } catch (const std::exception& e) {
    // The tree builder throws only when a container outgrows the library's limits.
    error = "cannot be read: " + text::Excerpt(e.what(), 200);
    return false;
  }
  if (ok) {
    out = std::move(parsed);
    return true;
  }
  if (builder.isTooDeep()) {
    error = "nested too deeply at " + LineAndColumn(text, TooDeepAt(text)) + " (at most " +
            std::to_string(kMaxJsonDepth) + " levels of objects and lists)";
  } else if (builder.id() == 406) {
    // The library says only which number; its position is just past it.
    size_t at = std::min(builder.position(), text.size());
    while (at > 0 && std::string_view("0123456789+-.eE").find(text[at - 1]) != std::string_view::npos) --at;
    error = "number out of range at " + LineAndColumn(text, at) + ": " + Reason(builder.what()) +
            " (no number the game uses can hold it)";
  } else {
    error = "syntax error " + Reason(builder.what());
  }
  return false;
}

JsonFileStatus ReadJsonFile(const std::string& relative, json& out, std::string& error) {
  // A name the file system refuses (too long, say) names no file of ours.
  const std::string full = Assets::FullPath(relative);
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(full, ec)) in.open(full, std::ios::binary);
  if (!in.is_open()) {
    error = "no such file in the assets folder " + Assets::Root();
    return JsonFileStatus::Missing;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read from the disk";
    return JsonFileStatus::Bad;
  }
  return ParseJsonText(text.str(), out, error) ? JsonFileStatus::Ok : JsonFileStatus::Bad;
}

}  // namespace engine
