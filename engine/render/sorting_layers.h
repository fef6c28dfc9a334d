#pragma once
// The project's sorting layers, drawn in list order (the project settings set them; until
// then there is one, "Default"). A renderer names its layer; a name not in the list draws
// on "Default" and is reported once.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  static void Set(std::vector<std::string> names);
  static const std::vector<std::string>& Names();
  // Drawing rank of a layer name.
  static int IndexOf(std::string_view name);
};

}  // namespace engine
