// Text fields: UTF-8 editing by code point (typing, Backspace, Delete, arrows, Home, End,
// selections), the character limit, password masking, the placeholder, focus and
// InputField::IsAnyFieldFocused, caret placement and selection by pointer, and the caret and
// selection as drawn.

#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_field_caret.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::Input;
using engine::KeyCode;
using engine::ui::InputField;

namespace {

struct FieldTest : UiFixture {
  engine::SceneObject* canvas = MakeCanvas();
  std::vector<std::string> changes, ends;

  // The fields blur (and report) as they switch off: let that happen while the lists above
  // still exist, not when the world goes after them.
  void TearDown() override {
    if (engine::Object::IsAlive(canvasId)) canvas->SetActive(false);
  }
  engine::ObjectId canvasId = canvas->Id();

  // A field 800 x 100 units (400 x 50 pixels) with a label and a placeholder inside it.
  InputField* MakeField(const std::string& name, Vec2 pos) {
    auto* o = MakeRect(name, canvas, pos, {800, 100});
    o->AddComponent<engine::ui::Image>();
    auto* label = MakeRect("Text", o, {0, 0}, {760, 90})->AddComponent<engine::ui::Text>();
    label->alignment = engine::ui::TextAnchor::MiddleLeft;
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    label->raycastTarget = false;
    auto* hint = MakeRect("Placeholder", o, {0, 0}, {760, 90})->AddComponent<engine::ui::Text>();
    hint->text = "Name";
    auto* f = o->AddComponent<InputField>();
    f->textComponent = label;
    f->placeholder = hint;
    f->onValueChanged.AddListener([this](std::string s) { changes.push_back(std::move(s)); });
    f->onEndEdit.AddListener([this](std::string s) { ends.push_back(std::move(s)); });
    return f;
  }
  void Type(std::string_view utf8) {
    Input::FeedText(utf8);
    Frame();
  }
  void Key(KeyCode k, bool shift = false) {
    if (shift) Input::FeedKey(KeyCode::LeftShift, true);
    Input::FeedKey(k, true);
    Frame();
    Input::FeedKey(k, false);
    if (shift) Input::FeedKey(KeyCode::LeftShift, false);
  }
  static engine::ui::Text& Label(InputField* f) { return *f->textComponent; }
  // The screen point just right of the left edge of glyph `i` of the label (or past the end).
  static Vec2 GlyphPoint(InputField* f, size_t i, float dx = 2) {
    engine::ui::Text& label = Label(f);
    const auto& layout = label.Layout();
    Vec2 pen = i < layout.glyphs.size() ? layout.glyphs[i].pen : layout.glyphs.back().pen + Vec2{200, 0};
    return label.rectTransform().TransformPoint({pen.x + dx, pen.y + 5, 0}).xy();
  }
};

}  // namespace

TEST_F(FieldTest, EditsMultibyteTextByCodePoint) {
  InputField* f = MakeField("Field", {0, 0});
  Frame();
  Tap(ScreenRect(f->gameObject()).center());
  ASSERT_TRUE(f->isFocused());
  struct Step {
    const char* what;
    std::string typed;
    KeyCode key;
    bool shift;
    std::string text;
    int caret;
    int anchor;
  };
  const Step steps[] = {
      {"accent and ideograph", "é漢", KeyCode::None, false, "é漢", 2, 2},
      {"an emoji is one code point", "😀", KeyCode::None, false, "é漢😀", 3, 3},
      {"backspace takes the whole emoji", "", KeyCode::Backspace, false, "é漢", 2, 2},
      {"left", "", KeyCode::LeftArrow, false, "é漢", 1, 1},
      {"typing in the middle", "a", KeyCode::None, false, "éa漢", 2, 2},
      {"delete after the caret", "", KeyCode::Delete, false, "éa", 2, 2},
      {"home", "", KeyCode::Home, false, "éa", 0, 0},
      {"backspace at the start", "", KeyCode::Backspace, false, "éa", 0, 0},
      {"control characters dropped", "x\n\t\r", KeyCode::None, false, "xéa", 1, 1},
      {"shift-end selects to the end", "", KeyCode::End, true, "xéa", 3, 1},
      {"typing replaces the selection", "Ω😀", KeyCode::None, false, "xΩ😀", 3, 3},
      {"shift-left twice", "", KeyCode::LeftArrow, true, "xΩ😀", 2, 3},
      {"", "", KeyCode::LeftArrow, true, "xΩ😀", 1, 3},
      {"right collapses to the end", "", KeyCode::RightArrow, false, "xΩ😀", 3, 3},
      {"right at the end stays", "", KeyCode::RightArrow, false, "xΩ😀", 3, 3},
      {"select all but the first and delete", "", KeyCode::Home, false, "xΩ😀", 0, 0},
      {"", "", KeyCode::RightArrow, false, "xΩ😀", 1, 1},
      {"", "", KeyCode::End, true, "xΩ😀", 3, 1},
      {"", "", KeyCode::Delete, false, "x", 1, 1},
  };
  for (const Step& s : steps) {
    if (s.key != KeyCode::None)
      Key(s.key, s.shift);
    else
      Type(s.typed);
    EXPECT_EQ(f->text(), s.text) << s.what;
    EXPECT_EQ(f->caretPosition(), s.caret) << s.what;
    EXPECT_EQ(f->selectionAnchorPosition(), s.anchor) << s.what;
    EXPECT_EQ(Label(f).text, s.text) << s.what;
  }
  // One notification per frame that changed the text, with the new text.
  EXPECT_EQ(changes, (std::vector<std::string>{"é漢", "é漢😀", "é漢", "éa漢", "éa", "xéa", "xΩ😀", "x"}));
  // Bad bytes never split a code point: each becomes one replacement character.
  Type("\xF0\x9F");
  EXPECT_EQ(f->text(), "x\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(f->caretPosition(), 3);
}

TEST_F(FieldTest, CharacterLimitCountsCodePoints) {
  InputField* f = MakeField("Field", {0, 0});
  f->characterLimit = 3;
  f->ActivateInputField();
  Type("a😀bc");
  EXPECT_EQ(f->text(), "a😀b");
  Type("d");
  EXPECT_EQ(f->text(), "a😀b");
  Key(KeyCode::LeftArrow, true);
  Type("漢字");  // replaces one code point: room for one
  EXPECT_EQ(f->text(), "a😀漢");
  f->SetText("abcdef");
  EXPECT_EQ(f->text(), "abc");
  EXPECT_LE(f->caretPosition(), 3);
}

TEST_F(FieldTest, PasswordShowsOneStarPerCodePointAndThePlaceholderOnlyWhileEmpty) {
  InputField* f = MakeField("Field", {0, 0});
  Frame();
  auto* hint = f->placeholder.Get();
  EXPECT_TRUE(hint->enabled());
  f->contentType = engine::ui::InputContentType::Password;
  f->SetText("pä😀 s");
  EXPECT_EQ(Label(f).text, "*****");
  EXPECT_EQ(f->text(), "pä😀 s");
  EXPECT_FALSE(hint->enabled());
  f->ActivateInputField();
  Key(KeyCode::Backspace);
  EXPECT_EQ(Label(f).text, "****");
  f->contentType = engine::ui::InputContentType::Standard;
  Frame();
  EXPECT_EQ(Label(f).text, "pä😀 ");
  f->SetTextWithoutNotify("");
  EXPECT_TRUE(hint->enabled());
  EXPECT_EQ(Label(f).text, "");
  EXPECT_EQ(changes, (std::vector<std::string>{"pä😀 s", "pä😀 "}));
}

TEST_F(FieldTest, FocusComesWithAPressAndGoesWithAPressElsewhere) {
  InputField* a = MakeField("A", {0, 300});
  InputField* b = MakeField("B", {0, -300});
  Frame();
  EXPECT_FALSE(InputField::IsAnyFieldFocused());
  Type("ignored");
  EXPECT_EQ(a->text(), "");

  Tap(ScreenRect(a->gameObject()).center());
  EXPECT_TRUE(a->isFocused());
  EXPECT_TRUE(InputField::IsAnyFieldFocused());
  Type("r");
  EXPECT_EQ(a->text(), "r");
  // Another field takes the focus; the first one's edit ends.
  Tap(ScreenRect(b->gameObject()).center());
  EXPECT_FALSE(a->isFocused());
  EXPECT_TRUE(b->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"r"}));
  Type("s");
  EXPECT_EQ(a->text(), "r");
  EXPECT_EQ(b->text(), "s");
  // A press on nothing at all (the mouse this time) blurs.
  Input::FeedMouseMove({10, 10});
  Input::FeedMouseButton(0, true);
  Frame();
  Input::FeedMouseButton(0, false);
  Frame();
  EXPECT_FALSE(InputField::IsAnyFieldFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"r", "s"}));

  // Return ends the edit; so does switching the field off.
  Tap(ScreenRect(a->gameObject()).center());
  Key(KeyCode::Return);
  EXPECT_FALSE(a->isFocused());
  Tap(ScreenRect(a->gameObject()).center());
  a->gameObject().SetActive(false);
  EXPECT_FALSE(InputField::IsAnyFieldFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"r", "s", "r", "r"}));
  a->gameObject().SetActive(true);

  // A field that is not interactable takes no focus, and loses it when it stops being so.
  a->interactable = false;
  Tap(ScreenRect(a->gameObject()).center());
  EXPECT_FALSE(a->isFocused());
  a->interactable = true;
  Tap(ScreenRect(a->gameObject()).center());
  a->interactable = false;
  Frame();
  EXPECT_FALSE(a->isFocused());
}

TEST_F(FieldTest, PointerPlacesTheCaretAndDragSelects) {
  InputField* f = MakeField("Field", {0, 0});
  f->SetText("abcdef");
  Frame();
  Tap(GlyphPoint(f, 3));
  EXPECT_TRUE(f->isFocused());
  EXPECT_EQ(f->caretPosition(), 3);
  EXPECT_EQ(f->selectionAnchorPosition(), 3);
  // Nearer the next gap: the caret goes after the letter.
  Tap(GlyphPoint(f, 4, -2));
  EXPECT_EQ(f->caretPosition(), 4);
  // Press before "b" and drag well past the end, above the line too.
  Down(GlyphPoint(f, 1));
  Move(GlyphPoint(f, 1) + Vec2{30, 0});
  Move(GlyphPoint(f, 99) + Vec2{0, 40});
  Up(GlyphPoint(f, 99) + Vec2{0, 40});
  EXPECT_EQ(f->selectionAnchorPosition(), 1);
  EXPECT_EQ(f->caretPosition(), 6);
  Type("Z");
  EXPECT_EQ(f->text(), "aZ");
}

TEST_F(FieldTest, CaretAndSelectionDrawBehindTheLabelAndBlink) {
  engine::RecordingDevice device{{540, 960}};
  engine::RenderSystem::Of(world).SetDevice(&device);
  InputField* f = MakeField("Field", {0, 0});
  f->SetText("abc");
  Frame();
  auto carets = [&] {
    std::vector<engine::SpriteDraw> out;
    for (const auto& d : device.LastFrame().ScreenSprites())
      if (dynamic_cast<const engine::ui::InputFieldCaret*>(d.source)) out.push_back(d);
    return out;
  };
  EXPECT_TRUE(carets().empty());  // not focused
  // One caret graphic, just before the label.
  auto* label = &Label(f).gameObject();
  auto* caretObject = label->parent()->children()[static_cast<size_t>(label->GetSiblingIndex() - 1)];
  ASSERT_NE(caretObject->GetComponent<engine::ui::InputFieldCaret>(), nullptr);

  Tap(GlyphPoint(f, 1));
  auto c = carets();
  ASSERT_EQ(c.size(), 1u);
  float stop = GlyphPoint(f, 1, 0).x;
  EXPECT_NEAR((c[0].corners[0].x + c[0].corners[1].x) / 2, stop, 0.01f);
  EXPECT_EQ(c[0].color, f->caretColor);
  // It blinks: hidden for the second half of each period, back after it.
  float period = 1.0f / f->caretBlinkRate;
  float shown = engine::Time::unscaledTime();
  while (engine::Time::unscaledTime() - shown < period * 0.6f) Frame();
  EXPECT_TRUE(carets().empty());
  while (engine::Time::unscaledTime() - shown < period * 1.1f) Frame();
  EXPECT_EQ(carets().size(), 1u);

  // A selection from 1 to the end: one band from gap 1 to the end of the text.
  Key(KeyCode::End, true);
  c = carets();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].color, f->selectionColor);
  EXPECT_NEAR(c[0].corners[0].x, stop, 0.01f);
  EXPECT_GT(c[0].corners[1].x, GlyphPoint(f, 2, 0).x);
  // The selection draws before the label's letters.
  const auto all = device.LastFrame().ScreenSprites();
  size_t band = 0, firstLetter = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].source == c[0].source) band = i;
    if (all[i].source == f->textComponent.Get() && firstLetter == 0) firstLetter = i;
  }
  EXPECT_LT(band, firstLetter);
  engine::RenderSystem::Of(world).SetDevice(nullptr);
}

TEST_F(FieldTest, ACopiedFieldKeepsOneCaretOfItsOwn) {
  InputField* f = MakeField("Field", {0, 0});
  Frame();
  auto* copy = world.Instantiate(f->gameObject(), canvas);
  Frame();
  auto* cf = copy->GetComponent<InputField>();
  int count = 0;
  for (auto* ch : copy->children())
    if (auto* c = ch->GetComponent<engine::ui::InputFieldCaret>()) {
      ++count;
      EXPECT_EQ(c->field.Get(), cf);
    }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cf->textComponent->gameObject().parent(), copy);
}
