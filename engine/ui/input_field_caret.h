#pragma once
// The caret and selection of an InputField, drawn as a graphic just behind the field's label
// with the label's rectangle. The field makes it; it takes no pointers.

#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class InputField;

class InputFieldCaret : public Graphic {
 public:
  static constexpr std::string_view kTypeName = "InputFieldCaret";

  Ref<InputField> field;

  InputFieldCaret() { raycastTarget = false; }
  void PopulateMesh(UiMesh& mesh) const override;
};

}  // namespace engine::ui
