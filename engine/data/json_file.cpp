#include "engine/data/json_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/assets.h"

namespace engine {

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] parse error " prefix.
    std::string what = e.what();
    auto at = what.find(" at line ");
    error = "syntax error " + (at != std::string::npos ? what.substr(at + 1) : what);
    return false;
  }
}

JsonFileStatus ReadJsonFile(const std::string& relative, nlohmann::json& out, std::string& error) {
  const std::string full = Assets::FullPath(relative);
  std::ifstream in;
  if (std::filesystem::is_regular_file(full)) in.open(full, std::ios::binary);
  if (!in.is_open()) {
    error = "no such file in the assets folder " + Assets::Root();
    return JsonFileStatus::Missing;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), out, error) ? JsonFileStatus::Ok : JsonFileStatus::Bad;
}

}  // namespace engine
