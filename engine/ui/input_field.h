#pragma once
// A single-line text field. A left click or tap on it while it is interactable gives it the
// focus (and takes it from any other field) and puts the caret at the nearest letter gap;
// pressing and dragging selects from there. While focused it takes the frame's typed text
// (Input::inputString(), control characters dropped) in place of the selection, and the keys
// Backspace and Delete (the selection, else one code point before or after the caret), Left,
// Right, Home and End (with Shift they stretch the selection), and Return, which ends the
// edit. A press anywhere else (or Return, or switching the field off, or it ceasing to be
// interactable) takes the focus away and tells `onEndEdit` the text.
//
// Text is UTF-8 and every position counts code points, so an edit never splits one (an
// emoji goes with one Backspace). `characterLimit` caps the code points (0: no cap); typed
// text beyond it is dropped, and SetText cuts to it. Line breaks and other control
// characters never enter the text. `onValueChanged` hears the new text after each frame's
// edit that changed it and after SetText that changed it.
//
// `textComponent` (a label, usually a child) shows the text, or with the Password content
// type one "*" per code point; `placeholder` (usually a grey label) is switched on exactly
// while the text is empty. The caret and the selection are drawn just behind the label by a
// graphic the field makes as the label's sibling (InputFieldCaret); the caret blinks
// `caretBlinkRate` times a second (0: steady).
//
// InputField::IsAnyFieldFocused() says whether a field of the current world has the focus
// (keyboard shortcuts of a screen hold back while one has).

#include <string>
#include <string_view>

#include "engine/data/listeners.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

class Text;

enum class InputContentType { Standard, Password };

class InputField : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  static constexpr std::string_view kTypeName = "InputField";

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;
  Color caretColor{0.19607843f, 0.19607843f, 0.19607843f, 1.0f};
  Color selectionColor{0.65882355f, 0.80784315f, 1.0f, 0.7529412f};
  float caretBlinkRate = 0.85f;
  float caretWidth = 2.0f;  // in the label's units
  Listeners<std::string> onValueChanged;
  Listeners<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string value) { Set(value, true); }
  void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

  bool isFocused() const { return isFocused_; }
  static bool IsAnyFieldFocused();
  // Focus from code (as a click would, with the caret at the end) and blur.
  void ActivateInputField();
  void DeactivateInputField();

  // Code-point positions: the caret, and the other end of the selection (equal: none).
  int caretPosition() const { return caret_; }
  int selectionAnchorPosition() const { return anchor_; }
  void SetCaretPosition(int position);
  void SetSelection(int anchor, int caret);
  // What the label shows (the text, or its mask).
  std::string displayText() const;
  // The code-point position nearest a screen point (through the label's layout).
  int PositionAt(Vec2 screenPoint) const;

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  void Wake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  // The caret or selection quads in the label's local space (what InputFieldCaret draws).
  void PopulateCaretMesh(UiMesh& mesh) const;

 private:
  friend struct InputFieldRegistration;
  void Set(std::string_view value, bool notify);
  int Length() const;
  void Edit();
  void Insert(std::u32string_view typed);
  void DeleteSelection();
  void MoveCaret(int to, bool isSelecting);
  void UpdateLabel();
  void EnsureCaretGraphic();
  void Blur();
  void RestartBlink();

  std::string text_;
  bool isFocused_ = false;
  int caret_ = 0;
  int anchor_ = 0;
  int64_t pressFrame_ = -1;
  bool isSelectingByPointer_ = false;
  int dragPointer_ = 0;
  float blinkStart_ = 0.0f;
};

}  // namespace engine::ui
