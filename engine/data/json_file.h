#pragma once
// Reading a JSON file of the assets folder. Messages leave the file out ("syntax error at
// line 3, column 5: ..."); callers put the file in front.
//
// Any bytes at all give either a tree or a message, never an exception: numbers no double can
// hold, invalid UTF-8 and nesting past kMaxJsonDepth are refused while parsing, and a name the
// file system refuses (too long, say) is a missing file. Every tree handed out is therefore
// at most kMaxJsonDepth deep, which bounds anything that walks it.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far above what a hand-made scene nests (about 20), far below what would strain the stack.
constexpr int kMaxJsonDepth = 128;

enum class JsonFileStatus { Ok, Missing, Bad };

JsonFileStatus ReadJsonFile(const std::string& relative, nlohmann::json& out, std::string& error);
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace engine
