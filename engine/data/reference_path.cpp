/*
 * Turns the text of a reference into name segments, sibling indices and a component type, and
 * writes segments back as text. Parse collects names and raw index text in parallel lists in one
 * pass, then checks them once the path part has ended. PathText puts back the backslashes that
 * Parse takes out, so a parsed path written out parses to the same segments.
 */
#include "engine/data/reference_path.h"

#include <charconv>

namespace engine {

namespace {
// The end check refuses trailing characters, so "2x" fails; "-1" parses as a number and is then
// refused by the sign test.
bool ParseIndex(std::string_view digits, int& out) {
  if (digits.empty()) return false;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return ec == std::errc() && ptr == digits.data() + digits.size() && out >= 0;
}
}  // namespace

bool ReferencePath::Parse(std::string_view text, ReferencePath& out, std::string& error) {
  out = ReferencePath{};
  // Split off the component part at the first unescaped ':' and unescape the names.
  std::vector<std::string> rawSegments(1);
  std::vector<bool> bracketed(1, false);  // whether a segment ended in an unescaped "[n]"
  std::vector<std::string> indexText(1);
  bool inIndex = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\\') {
      if (i + 1 == text.size()) {
        error = "a reference may not end in a backslash";
        return false;
      }
      // An escaped character belongs to a name, so it is as wrong inside the brackets as after
      // them.
      if (inIndex || bracketed.back()) {
        error = "nothing may follow [n] in a path segment";
        return false;
      }
      rawSegments.back() += text[++i];
      continue;
    }
    if (inIndex) {
      if (ch == ']') {
        inIndex = false;
        bracketed.back() = true;
      } else {
        indexText.back() += ch;
      }
      continue;
    }
    if (ch == ':') break;
    if (ch == '/') {
      rawSegments.emplace_back();
      bracketed.push_back(false);
      indexText.emplace_back();
      continue;
    }
    if (bracketed.back()) {
      error = "nothing may follow [n] in a path segment";
      return false;
    }
    if (ch == '[') {
      inIndex = true;
      continue;
    }
    if (ch == ']') {
      error = "a \"]\" without its \"[\"";
      return false;
    }
    rawSegments.back() += ch;
  }
  if (inIndex) {
    error = "a \"[\" without its \"]\"";
    return false;
  }
  // "" and ":Body2D" leave the segment list empty, while "A//B" and "[1]" go on to fail on their
  // empty names.
  bool emptyPath = rawSegments.size() == 1 && rawSegments[0].empty() && !bracketed[0];
  if (!emptyPath) {
    for (size_t s = 0; s < rawSegments.size(); ++s) {
      Segment seg;
      seg.name = rawSegments[s];
      if (seg.name.empty()) {
        error = "an empty name in the path";
        return false;
      }
      if (bracketed[s] && !ParseIndex(indexText[s], seg.index)) {
        error = "\"[" + indexText[s] + "]\" is not a sibling index (a whole number from 0)";
        return false;
      }
      out.segments.push_back(std::move(seg));
    }
  }
  // The loop stops early only at the ":", so "Player:Collider2D#1" gives the type "Collider2D" and
  // index 1. Backslashes are not unescaped in this part.
  if (i < text.size()) {
    std::string_view type = text.substr(i + 1);
    auto hash = type.find('#');
    if (hash != std::string_view::npos) {
      if (!ParseIndex(type.substr(hash + 1), out.typeIndex)) {
        error = "\"#" + std::string(type.substr(hash + 1)) + "\" is not a component index (a whole number from 0)";
        return false;
      }
      type = type.substr(0, hash);
    }
    if (type.empty()) {
      error = "a component type name after \":\"";
      return false;
    }
    out.typeName = std::string(type);
  }
  return true;
}

// Index 0 is the default and is left out: "Card[0]" comes back as "Card".
std::string ReferencePath::PathText(size_t count) const {
  std::string s;
  for (size_t i = 0; i < count && i < segments.size(); ++i) {
    if (i) s += '/';
    for (char ch : segments[i].name) {
      if (ch == '/' || ch == ':' || ch == '[' || ch == ']' || ch == '\\') s += '\\';
      s += ch;
    }
    if (segments[i].index != 0) s += "[" + std::to_string(segments[i].index) + "]";
  }
  return s;
}

}  // namespace engine
