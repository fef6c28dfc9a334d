/*
 * Runs the editing of one line of text. Pointer handlers take the focus and place the caret,
 * Update turns a frame's keys and typed characters into edits, and LateUpdate brings label,
 * placeholder and caret graphic into step. The text is kept as UTF-8 while caret_ and anchor_
 * count code points, so an edit decodes, changes and encodes again. Hit testing and caret drawing
 * both use the stops StopsOf reads from the label's layout, so a click and the drawn caret agree.
 * Focus ends in Blur, which tells onEndEdit.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/font.h"
#include "engine/ui/font_rasterizer.h"
#include "engine/ui/input_field_caret.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// Newline (0x0A) and tab (0x09) count as controls, space (0x20) does not.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Filters after decoding, since bytes 0x80 to 0x9F are ordinary parts of longer UTF-8 sequences
// and must not be dropped one by one.
std::u32string Clean(std::string_view utf8) {
  std::u32string out = text::DecodeUtf8(utf8);
  std::erase_if(out, IsControl);
  return out;
}

// Where the caret can stand in the label's current layout: one stop per code point (before
// it) and one at the end, in the label's local space.
struct CaretStops {
  struct Stop {
    float x = 0.0f;
    size_t line = 0;
  };
  std::vector<Stop> stops;
  // lineEnds and baselines hold one entry per laid out line and are indexed by Stop::line.
  std::vector<float> lineEnds;
  std::vector<float> baselines;
  FontMetrics metrics;
  bool IsEmpty() const { return stops.empty(); }
};

// Gives exactly count + 1 stops, so that a stop's index is a code-point position, or none when the
// layout has no lines. "abc" on one line gives four: before a, b and c, and the end.
CaretStops StopsOf(const Text& label, int count) {
  CaretStops cs;
  const TextLayoutResult& r = label.Layout();
  if (r.lines.empty()) return cs;
  const FontFace& face = label.fontForRendering().Face(std::clamp(label.fontSize, 1, Font::kMaxSize));
  cs.metrics = face.Metrics();
  Rect rect = RectLayout::GetRect(label.rectTransform());
  // The remainder by 3 is the column: 0, 1 and 2 become 0, 0.5 and 1 of the width, so an alignment
  // value of 4 gives the middle.
  float alignX = static_cast<float>(static_cast<int>(label.alignment) % 3) * 0.5f;
  for (size_t li = 0; li < r.lines.size(); ++li) {
    const TextLine& l = r.lines[li];
    for (size_t k = 0; k < l.glyphCount; ++k) cs.stops.push_back({r.glyphs[l.firstGlyph + k].pen.x, li});
    float end = rect.xMin() + rect.width * alignX;  // an empty line
    if (l.glyphCount > 0) {
      const PlacedGlyph& g = r.glyphs[l.firstGlyph + l.glyphCount - 1];
      // The pen stands before the last letter; its advance leads to the gap after it.
      end = g.pen.x + face.Advance(g.c);
    }
    cs.lineEnds.push_back(end);
    cs.baselines.push_back(l.baseline);
  }
  cs.stops.push_back({cs.lineEnds.back(), r.lines.size() - 1});
  // Letters the layout left out (lines cut by truncation) all sit at the end.
  size_t want = static_cast<size_t>(count) + 1;
  while (cs.stops.size() < want) cs.stops.push_back(cs.stops.back());
  // Also cuts surplus stops, should the label hold more letters than the field's text.
  cs.stops.resize(want);
  return cs;
}

}  // namespace

bool InputField::IsAnyFieldFocused() {
  World* w = World::Current();
  if (!w) return false;
  return w->FindFirstWhere<InputField>([](const InputField& f) { return f.isFocused_; }) != nullptr;
}

int InputField::Length() const { return static_cast<int>(text::DecodeUtf8(text_).size()); }

// The mask has one character per code point, so caret positions found on the masked label hold for
// the real text too.
std::string InputField::displayText() const {
  if (contentType == InputContentType::Password) return std::string(static_cast<size_t>(Length()), '*');
  return text_;
}

// Cleans, cuts and stores the text, then pulls caret and anchor back inside it. With a limit of 5,
// "abcdefg" is stored as "abcde" and a caret at 7 goes to 5. The change is judged on the stored
// result, so setting "abcdefg" again notifies nobody.
void InputField::Set(std::string_view value, bool notify) {
  std::u32string cps = Clean(value);
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(static_cast<size_t>(characterLimit));
  std::string next = text::EncodeUtf8(cps);
  bool isChanged = next != text_;
  text_ = std::move(next);
  int n = static_cast<int>(cps.size());
  caret_ = std::min(caret_, n);
  anchor_ = std::min(anchor_, n);
  // Comes before the listeners, so they find the label already showing the new text.
  UpdateLabel();
  if (isChanged && notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) { SetSelection(position, position); }

// The anchor may lie after the caret; code that needs a range takes the smaller and larger of the
// two.
void InputField::SetSelection(int anchor, int caret) {
  int n = Length();
  anchor_ = std::clamp(anchor, 0, n);
  caret_ = std::clamp(caret, 0, n);
  RestartBlink();
}

// Puts the blink at the start of its visible half, so the caret shows right after a move or edit.
// PopulateCaretMesh must measure with the same clock.
void InputField::RestartBlink() { blinkStart_ = Time::unscaledTime(); }

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // The other fields lose the focus first, so their onEndEdit listeners run before this one gains
  // it.
  if (World* w = World::Current())
    for (InputField* f : w->FindAll<InputField>())
      if (f != this && f->isFocused_) f->Blur();
  // A field that already has the focus keeps its caret and selection.
  if (!isFocused_) {
    isFocused_ = true;
    int n = Length();
    anchor_ = caret_ = n;
  }
  RestartBlink();
}

void InputField::DeactivateInputField() { Blur(); }

// The early return makes onEndEdit fire once per focus, however many paths lead here. The state is
// cleared before the call, so a listener sees the field unfocused and may blur it again without a
// loop.
void InputField::Blur() {
  if (!isFocused_) return;
  isFocused_ = false;
  isSelectingByPointer_ = false;
  anchor_ = caret_;
  onEndEdit.Invoke(text_);
}

// Without a label, or when the point can't be mapped to its rectangle, the caret's present
// position is the answer, so a drag leaves it in place.
int InputField::PositionAt(Vec2 screenPoint) const {
  const Text* label = textComponent.Get();
  if (!label) return caret_;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(label->rectTransform(), screenPoint, local))
    return caret_;
  CaretStops cs = StopsOf(*label, Length());
  if (cs.IsEmpty()) return 0;
  // The line whose letters' band is nearest the point, then the nearest stop on it.
  size_t line = 0;
  float best = std::numeric_limits<float>::infinity();
  for (size_t li = 0; li < cs.baselines.size(); ++li) {
    float lo = cs.baselines[li] + cs.metrics.descent, hi = cs.baselines[li] + cs.metrics.ascent;
    // Zero inside the band. With the band from -4 to 12, y = 20 is 8 away and y = -10 is 6 away.
    float d = local.y < lo ? lo - local.y : (local.y > hi ? local.y - hi : 0.0f);
    if (d < best) {
      best = d;
      line = li;
    }
  }
  int pick = 0;
  best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < cs.stops.size(); ++i) {
    if (cs.stops[i].line != line) continue;
    float d = std::fabs(cs.stops[i].x - local.x);
    // With stops at 0, 10 and 22, x = 17 picks index 2. The strict comparison keeps the lowest
    // index among equals, such as stops padded onto the end.
    if (d < best) {
      best = d;
      pick = static_cast<int>(i);
    }
  }
  return pick;
}

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // Noted for every button and before the early return, so Update doesn't take a right click on
  // the field for a press elsewhere.
  pressFrame_ = Time::frameCount();
  if (data.button != PointerButton::Left || !IsInteractable()) return;
  ActivateInputField();
  // Activation is refused while the field is off, and its listeners may take the focus away again.
  if (!isFocused_) return;
  SetCaretPosition(PositionAt(data.position));
}

// The anchor stays where the press put it. Remembering the pointer keeps a second finger from
// moving the selection, and the call to OnDrag takes in the distance already covered.
void InputField::OnBeginDrag(PointerEventData& data) {
  if (!isFocused_ || data.button != PointerButton::Left) return;
  isSelectingByPointer_ = true;
  dragPointer_ = data.pointerId;
  OnDrag(data);
}

void InputField::OnDrag(PointerEventData& data) {
  if (!isFocused_ || !isSelectingByPointer_ || data.pointerId != dragPointer_) return;
  caret_ = PositionAt(data.position);
  RestartBlink();
}

void InputField::OnEndDrag(PointerEventData& data) {
  if (data.pointerId == dragPointer_) isSelectingByPointer_ = false;
}

// Leaves label and listeners to Edit. In "hello" with anchor 4 and caret 1 it removes positions 1
// to 4, leaving "ho" and the caret at 1.
void InputField::DeleteSelection() {
  int s = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
  if (s == e) return;
  std::u32string cps = text::DecodeUtf8(text_);
  cps.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
  text_ = text::EncodeUtf8(cps);
  anchor_ = caret_ = s;
}

// The selection goes first, so its letters make room under the limit. With a limit of 5 and "cd"
// selected in "abcde", typing "XYZ" leaves "abe" with room for 2, giving "abXYe" and the caret at
// 4. Empty input leaves the selection alone.
void InputField::Insert(std::u32string_view typed) {
  if (typed.empty()) return;
  DeleteSelection();
  std::u32string cps = text::DecodeUtf8(text_);
  size_t room = typed.size();
  if (characterLimit > 0)
    room = std::min(room, static_cast<size_t>(std::max(0, characterLimit - static_cast<int>(cps.size()))));
  if (room == 0) return;
  cps.insert(static_cast<size_t>(caret_), typed.substr(0, room));
  text_ = text::EncodeUtf8(cps);
  anchor_ = caret_ = caret_ + static_cast<int>(room);
}

// Callers may pass one step past either end; the clamp absorbs it.
void InputField::MoveCaret(int to, bool isSelecting) {
  caret_ = std::clamp(to, 0, Length());
  if (!isSelecting) anchor_ = caret_;
}

// Handles one editing key per frame, the first that matches, then the typed text, then Return.
// Comparing with the text at the start gives one onValueChanged even when a deletion and typing
// share a frame.
void InputField::Edit() {
  const std::string before = text_;
  const int n = Length();
  // DeleteSelection and Insert index with these unchecked, and a start past the end makes erase
  // throw.
  caret_ = std::clamp(caret_, 0, n);
  anchor_ = std::clamp(anchor_, 0, n);
  const int caretBefore = caret_, anchorBefore = anchor_;
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const bool hasSelection = anchor_ != caret_;
  const int selStart = std::min(anchor_, caret_), selEnd = std::max(anchor_, caret_);
  if (Input::GetKeyDown(KeyCode::Backspace)) {
    if (hasSelection) {
      DeleteSelection();
    } else if (caret_ > 0) {
      // Makes a selection of one code point: from caret 3 it removes 2 to 3 and leaves the caret
      // at 2.
      anchor_ = caret_ - 1;
      DeleteSelection();
    }
  } else if (Input::GetKeyDown(KeyCode::Delete)) {
    if (hasSelection) {
      DeleteSelection();
    } else if (caret_ < n) {
      anchor_ = caret_ + 1;
      DeleteSelection();
    }
  } else if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    // Without Shift a selection collapses to its edge instead of moving a step: with 2 to 5
    // selected, Left goes to 2 and Right to 5.
    MoveCaret(hasSelection && !shift ? selStart : caret_ - 1, shift);
  } else if (Input::GetKeyDown(KeyCode::RightArrow)) {
    MoveCaret(hasSelection && !shift ? selEnd : caret_ + 1, shift);
  } else if (Input::GetKeyDown(KeyCode::Home)) {
    MoveCaret(0, shift);
  } else if (Input::GetKeyDown(KeyCode::End)) {
    MoveCaret(n, shift);
  }
  Insert(Clean(Input::inputString()));
  // Deleting forwards leaves caret and anchor unchanged, so the text is compared as well.
  if (caret_ != caretBefore || anchor_ != anchorBefore || text_ != before) RestartBlink();
  if (text_ != before) {
    UpdateLabel();
    onValueChanged.Invoke(text_);
  }
  // Comes last, so text typed in the same frame is stored and announced before onEndEdit.
  if (Input::GetKeyDown(KeyCode::Return)) Blur();
}

// Runs every LateUpdate, so it writes only what differs.
void InputField::UpdateLabel() {
  if (Text* label = textComponent.Get()) {
    std::string shown = displayText();
    if (label->text != shown) label->SetText(std::move(shown));
  }
  if (Graphic* p = placeholder.Get()) {
    bool isShown = text_.empty();
    if (p->enabled() != isShown) p->SetEnabled(isShown);
  }
}

// Looks for the caret graphic again on each call instead of keeping a pointer, and copies the
// label's rectangle each time so the caret follows a moved or resized label.
void InputField::EnsureCaretGraphic() {
  Text* label = textComponent.Get();
  if (!label) return;
  SceneObject& lo = label->gameObject();
  SceneObject* parent = lo.parent();
  InputFieldCaret* caret = nullptr;
  // A copied field brings its caret along, already pointing at the copy.
  if (parent)
    for (SceneObject* ch : parent->children())
      if (auto* c = ch->GetComponent<InputFieldCaret>(); c && c->field.Get() == this) caret = c;
  if (!caret) {
    SceneObject* o = world().CreateObject(lo.name() + " Input Caret", parent, true);
    caret = o->AddComponent<InputFieldCaret>();
    caret->field = this;
    o->SetSiblingIndex(lo.GetSiblingIndex());
  }
  // The same rectangle as the label, so both share one local space.
  RectTransform& from = label->rectTransform();
  RectTransform& to = caret->rectTransform();
  to.SetAnchorMin(from.anchorMin());
  to.SetAnchorMax(from.anchorMax());
  to.SetPivot(from.pivot());
  to.SetAnchoredPosition(from.anchoredPosition());
  to.SetSizeDelta(from.sizeDelta());
  if (to.localEulerAngles() != from.localEulerAngles()) to.SetLocalEulerAngles(from.localEulerAngles());
  if (to.localScale() != from.localScale()) to.SetLocalScale(from.localScale());
}

void InputField::PopulateCaretMesh(UiMesh& mesh) const {
  const Text* label = textComponent.Get();
  if (!isFocused_ || !label || !IsActiveAndEnabled()) return;
  CaretStops cs = StopsOf(*label, Length());
  if (cs.IsEmpty()) return;
  int n = static_cast<int>(cs.stops.size()) - 1;
  int c = std::clamp(caret_, 0, n), a = std::clamp(anchor_, 0, n);
  auto band = [&](size_t line, float x0, float x1, Color col) {
    float b = cs.baselines[line];
    mesh.AddRect(Rect::MinMax(x0, b + cs.metrics.descent, x1, b + cs.metrics.ascent), nullptr, {0, 1}, {1, 0}, col);
  };
  if (a == c) {
    if (caretBlinkRate > 0.0f) {
      float period = 1.0f / caretBlinkRate;
      // The first half of each period is visible: at a rate of 0.85 the period is about 1.18
      // seconds, with the caret shown for 0.59 of them.
      if (std::fmod(Time::unscaledTime() - blinkStart_, period) >= period * 0.5f) return;
    }
    const CaretStops::Stop& s = cs.stops[static_cast<size_t>(c)];
    band(s.line, s.x - caretWidth * 0.5f, s.x + caretWidth * 0.5f, caretColor);
    return;
  }
  // One band per line the selection touches; a line it runs past is covered to its end.
  int s = std::min(a, c), e = std::max(a, c);
  size_t line = cs.stops[static_cast<size_t>(s)].line;
  float x0 = cs.stops[static_cast<size_t>(s)].x;
  for (int i = s + 1; i <= e; ++i) {
    const CaretStops::Stop& st = cs.stops[static_cast<size_t>(i)];
    if (st.line != line) {
      band(line, x0, cs.lineEnds[line], selectionColor);
      line = st.line;
      x0 = st.x;
    }
  }
  band(line, x0, cs.stops[static_cast<size_t>(e)].x, selectionColor);
}

// Set gets a view of text_ itself, which works because it decodes into its own string before
// writing text_.
void InputField::Wake() {
  Selectable::Wake();
  // Scene data may give any text: it is held to the same rules as typed text.
  SetTextWithoutNotify(text_);
}

void InputField::Start() {
  EnsureCaretGraphic();
  UpdateLabel();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  Blur();
}

// A press in this frame that OnPointerDown did not record was made elsewhere and ends the edit,
// dropping that frame's keys. Pointer events must therefore arrive before Update, or a press on
// the field itself would blur it.
void InputField::Update() {
  if (!isFocused_) return;
  if (!IsInteractable()) {
    Blur();
    return;
  }
  bool isPressed = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
  for (const Touch& t : Input::touches()) isPressed = isPressed || t.phase == TouchPhase::Began;
  if (isPressed && pressFrame_ != Time::frameCount()) {
    Blur();
    return;
  }
  Edit();
}

// Runs without the focus too, so a contentType set directly still reaches the label.
void InputField::LateUpdate() {
  EnsureCaretGraphic();
  UpdateLabel();
}

// A friend of InputField, because "text" is bound straight to the private text_. Loading it
// bypasses Set, hence the pass in Wake.
struct InputFieldRegistration {
  static void Run() {
    RegisterEnum<InputContentType>("InputContentType", {{"Standard", 0}, {"Password", 1}});
    RegisterComponent<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("text", &InputField::text_)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("caretColor", &InputField::caretColor)
        .Field("selectionColor", &InputField::selectionColor)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
  }
};

ENGINE_REGISTER(InputField) { InputFieldRegistration::Run(); }

}  // namespace engine::ui
