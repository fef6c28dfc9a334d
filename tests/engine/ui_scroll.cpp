// Layout groups and the scroll view: 25 rows in a column that grows its content, placed
// exactly; rows outside the viewport are clipped from pointers; dragging scrolls, with
// rubber-banding and spring-back, and a drag that starts on a row's button cancels its
// click. Rows and grids by the other layout groups.

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::ui::Rect;

namespace {

struct ScrollTest : UiFixture {
  engine::SceneObject* canvas = MakeCanvas();
  static Vec2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }

  engine::ui::ScrollRect* scroll = nullptr;
  engine::SceneObject* content = nullptr;
  std::vector<engine::SceneObject*> rows;
  int clicks = 0;

  // A 600 x 800 scroll view in the middle of the canvas with 25 rows of 100, 10 apart,
  // inside 10 of padding. Each row is a button.
  void Build() {
    auto* view = MakeRect("Scroll View", canvas, {0, 0}, {600, 800});
    view->AddComponent<Box>();
    scroll = view->AddComponent<engine::ui::ScrollRect>();
    auto* viewport = MakeRect("Viewport", view, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    viewport->AddComponent<engine::ui::RectMask2D>();
    content = MakeRect("Content", viewport, {0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    auto* column = content->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->padding = {10, 10, 10, 10};
    column->spacing = 10;
    column->childForceExpandHeight = false;
    content->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::FitMode::PreferredSize;
    scroll->content = content->rectTransform();
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = false;
    for (int i = 0; i < 25; ++i) {
      auto* row = MakeRect("Row " + std::to_string(i), content, {0, 0}, {50, 50});
      row->AddComponent<Box>();
      row->AddComponent<engine::ui::LayoutElement>()->preferredHeight = 100;
      row->AddComponent<engine::ui::Button>()->onClick.AddListener([this] { ++clicks; });
      rows.push_back(row);
    }
    Frame();
  }
  std::string Hit(Vec2 p) {
    auto r = engine::ui::EventSystem::Of(world).Raycast(p);
    return r.IsValid() ? r.gameObject->name() : "-";
  }
  float ContentY() const { return content->rectTransform()->anchoredPosition().y; }
};

}  // namespace

TEST_F(ScrollTest, ColumnPlacesTwentyFiveRowsAndGrowsTheContent) {
  Build();
  Rect c = engine::ui::RectLayout::GetRect(*content->rectTransform());
  EXPECT_FLOAT_EQ(c.height, 10 + 25 * 100 + 24 * 10 + 10);
  EXPECT_FLOAT_EQ(c.width, 600);
  // In screen pixels (scale 0.5): the view's top edge is at 480 + 200.
  for (int i : {0, 1, 12, 24}) {
    SCOPED_TRACE(i);
    Rect r = ScreenRect(*rows[static_cast<size_t>(i)]);
    float top = 680 - (10 + 110 * static_cast<float>(i)) * 0.5f;
    EXPECT_NEAR(r.yMax(), top, 1e-3f);
    EXPECT_NEAR(r.yMin(), top - 50, 1e-3f);
    EXPECT_NEAR(r.xMin(), 270 - 145, 1e-3f);  // 580 wide inside the padding
    EXPECT_NEAR(r.xMax(), 270 + 145, 1e-3f);
  }
  // Row 7 reaches past the viewport's bottom edge: where it sticks out it is clipped away.
  EXPECT_EQ(Hit(At(0, 400 - 10 - 7 * 110 - 5)), "Row 7");
  EXPECT_EQ(Hit(At(0, -400 - 5)), "-");
  // A row switched off leaves its place to the next.
  rows[1]->SetActive(false);
  Frame();
  EXPECT_NEAR(ScreenRect(*rows[2]).yMax(), 680 - (10 + 110) * 0.5f, 1e-3f);
}

TEST_F(ScrollTest, DraggingScrollsAndCancelsTheRowClick) {
  Build();
  scroll->movementType = engine::ui::ScrollMovementType::Clamped;
  scroll->inertia = false;
  Vec2 start = At(0, 0);
  Down(start);
  Move(start + Vec2{0, 5});
  Move(start + Vec2{0, 20});
  EXPECT_EQ(ContentY(), 0.0f);  // the drag starts from where it passed the threshold
  Move(start + Vec2{0, 170});   // 300 canvas units further up
  EXPECT_NEAR(ContentY(), 300, 1e-3f);
  Up(start + Vec2{0, 170});
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 300.0f / (2760 - 800), 1e-4f);
  // The row now under the finger is one row further, three rows on.
  EXPECT_EQ(Hit(start), "Row 6");

  // Clamped: dragging far past the end stops at the end.
  Down(start);
  Move(start + Vec2{0, 20});
  Move(start + Vec2{0, 5000});
  Up(start + Vec2{0, 5000});
  EXPECT_NEAR(ContentY(), 2760 - 800, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);

  // A tap without a drag is still a click.
  Tap(start);
  EXPECT_EQ(clicks, 1);
  scroll->SetVerticalNormalizedPosition(1.0f);
  EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticPullStretchesAndSpringsBack) {
  Build();
  Vec2 start = At(0, 0);
  Down(start);
  Move(start - Vec2{0, 20});
  Move(start - Vec2{0, 120});  // 200 units down past the top end
  float pulled = ContentY();
  EXPECT_LT(pulled, 0.0f);
  EXPECT_GT(pulled, -200.0f);  // resistance: it shows less than the pull
  Up(start - Vec2{0, 120});
  Frames(60);  // a second of spring
  EXPECT_NEAR(ContentY(), 0.0f, 0.5f);

  // A flick keeps going after the release, slowing down.
  Down(start);
  Move(start + Vec2{0, 20});
  Move(start + Vec2{0, 40});
  Move(start + Vec2{0, 60});
  Up(start + Vec2{0, 60});
  float released = ContentY();
  EXPECT_GT(scroll->velocity().y, 0.0f);
  Frames(10);
  EXPECT_GT(ContentY(), released);
}

TEST_F(ScrollTest, RowAndGridGroupsPlaceByAlignment) {
  auto* bar = MakeRect("Bar", canvas, {0, 0}, {1000, 200});
  auto* row = bar->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->padding = {20, 20, 10, 10};
  row->spacing = 30;
  row->childControlWidth = false;
  row->childControlHeight = false;
  row->childForceExpandWidth = false;
  row->childAlignment = engine::ui::TextAnchor::MiddleRight;
  auto* a = MakeRect("A", bar, {0, 0}, {100, 50});
  auto* b = MakeRect("B", bar, {0, 0}, {200, 80});
  Frame();
  // Right-aligned run of 100 + 30 + 200 in a 1000 bar less 40 of padding: it starts 20 + 630
  // from the left edge.
  auto placed = [](engine::SceneObject* o) {
    auto* rt = o->rectTransform();
    Rect r = engine::ui::RectLayout::GetRect(*rt);
    Vec2 ref = engine::ui::RectLayout::AnchorReference(*rt) + rt->anchoredPosition();
    return Rect{ref.x + r.x, ref.y + r.y, r.width, r.height};
  };
  EXPECT_FLOAT_EQ(placed(a).xMin(), -500 + 650);
  EXPECT_FLOAT_EQ(placed(b).xMin(), -500 + 650 + 130);
  EXPECT_FLOAT_EQ(placed(b).xMax(), 500 - 20);
  EXPECT_FLOAT_EQ(placed(a).center().y, 0);  // middle
  EXPECT_EQ(placed(a).size(), (Vec2{100, 50}));  // sizes kept

  // With control and expansion the children share the width by their flexible sizes.
  row->childControlWidth = true;
  row->childForceExpandWidth = true;
  a->AddComponent<engine::ui::LayoutElement>()->preferredWidth = 100;
  Frame();
  float room = 1000 - 40 - 30 - 100;  // B prefers 0
  EXPECT_FLOAT_EQ(placed(a).width, 100 + room / 2);
  EXPECT_FLOAT_EQ(placed(b).width, room / 2);

  struct GridCase {
    engine::ui::GridCorner corner;
    engine::ui::GridAxis axis;
    int index;
    Vec2 cell;  // column, row of child `index`
  };
  const GridCase cases[] = {
      {engine::ui::GridCorner::UpperLeft, engine::ui::GridAxis::Horizontal, 4, {1, 1}},
      {engine::ui::GridCorner::UpperLeft, engine::ui::GridAxis::Vertical, 4, {1, 1}},
      {engine::ui::GridCorner::UpperLeft, engine::ui::GridAxis::Horizontal, 2, {2, 0}},
      {engine::ui::GridCorner::UpperLeft, engine::ui::GridAxis::Vertical, 2, {0, 2}},
      {engine::ui::GridCorner::LowerRight, engine::ui::GridAxis::Horizontal, 0, {2, 2}},
  };
  auto* gridObject = MakeRect("Grid", canvas, {0, 0}, {330, 330});
  auto* grid = gridObject->AddComponent<engine::ui::GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {10, 10};
  std::vector<engine::SceneObject*> cells;
  for (int i = 0; i < 9; ++i) cells.push_back(MakeRect("Cell", gridObject, {0, 0}, {1, 1}));
  for (const GridCase& c : cases) {
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    Frame();
    Rect r = placed(cells[static_cast<size_t>(c.index)]);
    EXPECT_FLOAT_EQ(r.xMin(), -165 + 110 * c.cell.x);
    EXPECT_FLOAT_EQ(r.yMax(), 165 - 110 * c.cell.y);
    EXPECT_EQ(r.size(), (Vec2{100, 100}));
  }
  // Its preferred height follows the columns that fit: 3 columns, so 3 rows.
  EXPECT_FLOAT_EQ(grid->GetLayoutSizes(engine::ui::RectAxis::Vertical).preferred, 320);
}

// Groups inside groups: a column that fits its rows, each row as tall as its tallest item.
// The column's wishes come from the rows' (worked out first), and every change below, made
// after a layout, must show in the next one.
TEST_F(ScrollTest, NestedGroupsFollowChildrenAddedSwitchedReorderedAndResized) {
  struct Built {
    engine::SceneObject* column;
    engine::SceneObject* rows[2];
    engine::SceneObject* hidden;  // a switched-off 200 tall item in the second row
  };
  struct Case {
    const char* what;
    void (*change)(ScrollTest& t, Built& b);
    float height;     // the column's
    float tops[2];    // each row's top, down from the column's top
  };
  auto item = [](ScrollTest& t, engine::SceneObject* row, float height) {
    auto* o = t.MakeRect("Item", row, {0, 0}, {50, 50});
    o->AddComponent<engine::ui::LayoutElement>()->preferredHeight = height;
    return o;
  };
  const Case cases[] = {
      {"nothing", [](ScrollTest&, Built&) {}, 140, {0, 100}},
      {"an item added to a row",
       [](ScrollTest& t, Built& b) {
         auto* o = t.MakeRect("Added", b.rows[1], {0, 0}, {50, 50});
         o->AddComponent<engine::ui::LayoutElement>()->preferredHeight = 150;
       },
       250, {0, 100}},
      {"an item switched on", [](ScrollTest&, Built& b) { b.hidden->SetActive(true); }, 300, {0, 100}},
      {"rows reordered", [](ScrollTest&, Built& b) { b.rows[1]->SetSiblingIndex(0); }, 140, {40, 0}},
      {"an item's preferred height",
       [](ScrollTest&, Built& b) {
         b.rows[0]->GetChild(0)->GetComponent<engine::ui::LayoutElement>()->preferredHeight = 120;
       },
       160, {0, 120}},
      {"a row switched off", [](ScrollTest&, Built& b) { b.rows[0]->SetActive(false); }, 40, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b{};
    b.column = MakeRect(std::string("Column ") + c.what, canvas, {0, 0}, {600, 0});
    auto* columnGroup = b.column->AddComponent<engine::ui::VerticalLayoutGroup>();
    columnGroup->childForceExpandHeight = false;
    b.column->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::FitMode::PreferredSize;
    for (int r = 0; r < 2; ++r) {
      b.rows[r] = MakeRect("Row " + std::to_string(r), b.column, {0, 0}, {0, 0});
      b.rows[r]->AddComponent<engine::ui::HorizontalLayoutGroup>()->childForceExpandHeight = false;
    }
    item(*this, b.rows[0], 100);
    item(*this, b.rows[0], 60);
    item(*this, b.rows[1], 40);
    b.hidden = item(*this, b.rows[1], 200);
    b.hidden->SetActive(false);
    Frame();
    c.change(*this, b);
    // One layout, not a frame: a frame lays out more than once, which would hide a pass
    // that reads its groups' wishes before working them out.
    engine::ui::UiSystem::Of(world).UpdateLayout();
    Rect column = engine::ui::RectLayout::GetRect(*b.column->rectTransform());
    EXPECT_FLOAT_EQ(column.height, c.height);
    for (int r = 0; r < 2; ++r) {
      if (!b.rows[r]->IsActiveSelf()) continue;
      auto* rt = b.rows[r]->rectTransform();
      Vec2 at = engine::ui::RectLayout::AnchorReference(*rt) + rt->anchoredPosition();
      float top = at.y + engine::ui::RectLayout::GetRect(*rt).yMax();
      EXPECT_FLOAT_EQ(column.yMax() - top, c.tops[r]) << "row " << r;
      // The local position the frame leaves agrees with the anchored position.
      EXPECT_FLOAT_EQ(rt->localPosition().y, at.y) << "row " << r;
    }
    b.column->SetActive(false);
  }
}
