#pragma once
// The text of an object or component reference in data files, without its leading "@":
//
//   Canvas/Title/Play Game          an object, by names from the root
//   Slots/Card[2]                   the third of the siblings named "Card" (counting from 0)
//   Canvas/Title/Play Game:Button   that object's first Button
//   Player:Collider2D#1             the object's second Collider2D
//   (empty) or :Body2D              inside a template: its root object, or a root component
//
// A backslash makes the next character part of a name, for names holding "/", ":", "[" or "\".

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ReferencePath {
  struct Segment {
    std::string name;
    int index = 0;  // among siblings of this name
  };
  std::vector<Segment> segments;
  std::string typeName;  // empty: the object itself
  int typeIndex = 0;     // among the object's components of that type

  // Parses `text`; on failure says why in `error`.
  static bool Parse(std::string_view text, ReferencePath& out, std::string& error);
  // "Canvas/Title" for the first `count` segments, written back with [n] where given.
  std::string PathText(size_t count) const;
  std::string PathText() const { return PathText(segments.size()); }
};

}  // namespace engine
