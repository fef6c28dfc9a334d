/*
 * Draws an input field's caret and selection by handing the mesh to that field, which holds the
 * state; without one it adds nothing.
 */
#include "engine/ui/input_field_caret.h"

#include "engine/data/register.h"
#include "engine/ui/input_field.h"

namespace engine::ui {

void InputFieldCaret::PopulateMesh(UiMesh& mesh) const {
  if (const InputField* f = field.Get()) f->PopulateCaretMesh(mesh);
}

ENGINE_REGISTER(InputFieldCaret) {
  RegisterComponent<InputFieldCaret>("InputFieldCaret").Base<Graphic>().Field("field", &InputFieldCaret::field);
}

}  // namespace engine::ui
