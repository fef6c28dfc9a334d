#pragma once
// Reading a JSON file of the assets folder. Messages leave the file out ("syntax error at
// line 3, column 5: ..."); callers put the file in front.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class JsonFileStatus { Ok, Missing, Bad };

JsonFileStatus ReadJsonFile(const std::string& relative, nlohmann::json& out, std::string& error);
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace engine
