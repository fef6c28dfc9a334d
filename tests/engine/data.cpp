// Scenes, templates and data assets read from JSON: formats, references, overrides,
// listeners, shared assets, and one clear message for each kind of bad file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/listeners.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/layer_mask.h"
#include "engine/data/project.h"
#include "engine/data/scene_loader.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// Filled by the Holder methods in the order they run, so tests can compare whole call sequences.
// It outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_calls;
// Counts Wake calls over all Holders of all worlds. Tests that care about one load reset it just
// before that load.
int g_wakes = 0;

enum class Mood { Calm, Angry };

struct Stats {
  using IsRecord = void;
  int hp = 0;
  std::vector<std::string> names;
};

// Abstract, so no file can hold a plain TestEffect. A field of this type takes an asset of a
// derived type, and the derived type must name this one as its base when it is registered.
struct TestEffect : engine::Asset {
  static constexpr std::string_view kTypeName = "TestEffect";
  virtual float Power() const = 0;
};

// Inherits kTypeName from TestEffect, so asking this type for it gives "TestEffect". Its own name
// in files, "TestBoost", comes from the registration.
struct TestBoost : TestEffect {
  float amount = 0.0f;
  float Power() const override { return amount; }
};

struct TestCard : engine::Asset {
  static constexpr std::string_view kTypeName = "TestCard";
  std::string title;
  int cost = 0;
  // Shared with everyone who names the same asset path, so a change made through one card would be
  // seen by the others.
  std::shared_ptr<TestEffect> effect;
  Ref<SceneObject> prefab;
};

// An asset in a file format of its own: the file's text.
struct TestPicture : engine::Asset {
  static constexpr std::string_view kTypeName = "TestPicture";
  std::string text;
};
// Counts runs of the picture resolver, which shows whether a second use of the same path reads the
// file again.
int g_pictureLoads = 0;

// Has a field for each kind of value the tests read from JSON, and methods with different argument
// lists for listeners to call. A new field or method must also be registered below under the name
// the files use, or loading reports it as unknown.
struct Holder : engine::Component {
  static constexpr std::string_view kTypeName = "Holder";
  int count = 0;
  float speed = 0.0f;
  std::string label;
  Mood mood = Mood::Calm;
  Vec3 point;
  engine::Color tint;
  std::vector<int> list;
  Stats stats;
  Ref<SceneObject> object;
  Ref<Holder> other;
  Ref<engine::Transform> place;
  std::vector<Ref<Holder>> others;
  std::shared_ptr<TestCard> card;
  std::shared_ptr<TestPicture> picture;
  Ref<SceneObject> prefab;
  Ref<Holder> prefabHolder;
  engine::LayerMask mask;
  engine::Listeners<> onClick;
  engine::Listeners<bool> onToggle;

  // Runs when the component is woken, which for one on a switched-off object is not at load time.
  void Wake() override { ++g_wakes; }
  // Records the object's current name with the arguments. Renaming an object in a test is
  // therefore enough to tell which one was called.
  void Hit(int n, std::string s) { g_calls.push_back(name() + ".Hit(" + std::to_string(n) + "," + s + ")"); }
  void Flag(bool on) { g_calls.push_back(name() + std::string(".Flag(") + (on ? "true" : "false") + ")"); }
  void Ping() { g_calls.push_back(name() + ".Ping"); }
  void Point(Ref<Holder> h) { g_calls.push_back(name() + ".Point(" + (h ? h->name() : "null") + ")"); }
  // Stands for a listener that fails while it runs, so a test can check that Invoke logs the
  // failure and goes on to the next listener.
  void Throw() { throw engine::MissingReference("nothing there"); }
};

// Ties the names used in JSON to the C++ types and members. The error tests match these names
// literally, so renaming one here changes the expected messages too.
ENGINE_REGISTER(DataTestTypes) {
  engine::RegisterEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
  engine::RegisterRecord<Stats>("Stats").Field("hp", &Stats::hp).Field("names", &Stats::names);
  engine::RegisterAsset<TestEffect>("TestEffect");
  // Base is what lets a TestBoost fill a field declared as TestEffect, as the card's effect does.
  engine::RegisterAsset<TestBoost>("TestBoost").Base<TestEffect>().Field("amount", &TestBoost::amount);
  engine::RegisterAsset<TestCard>("TestCard")
      .Field("title", &TestCard::title)
      .Field("cost", &TestCard::cost)
      .Field("effect", &TestCard::effect)
      .Field("prefab", &TestCard::prefab);
  engine::RegisterComponent<Holder>("Holder")
      .Field("count", &Holder::count)
      .Field("speed", &Holder::speed)
      .Field("label", &Holder::label)
      .Field("mood", &Holder::mood)
      .Field("point", &Holder::point)
      .Field("tint", &Holder::tint)
      .Field("list", &Holder::list)
      .Field("stats", &Holder::stats)
      .Field("object", &Holder::object)
      .Field("other", &Holder::other)
      .Field("place", &Holder::place)
      .Field("others", &Holder::others)
      .Field("card", &Holder::card)
      .Field("picture", &Holder::picture)
      .Field("prefab", &Holder::prefab)
      .Field("prefabHolder", &Holder::prefabHolder)
      .Field("mask", &Holder::mask)
      .Field("onClick", &Holder::onClick)
      .Field("onToggle", &Holder::onToggle)
      .Method("Hit", &Holder::Hit)
      .Method("Flag", &Holder::Flag)
      .Method("Ping", &Holder::Ping)
      .Method("Point", &Holder::Point)
      .Method("Throw", &Holder::Throw);
  // Pictures are not JSON, so this function makes them from a path relative to the assets folder.
  // The first line of the file becomes the text. An exception thrown here ends up in the load
  // error together with the path and the type name.
  engine::AssetResolvers::Register<TestPicture>([](const std::string& path) {
    ++g_pictureLoads;
    std::ifstream in(engine::Assets::FullPath(path));
    auto p = std::make_shared<TestPicture>();
    std::getline(in, p->text);
    if (p->text == "broken") throw std::runtime_error("not a picture");
    return p;
  });
}

// Positions matter: a layer's index is its place in the list, so Default is 0, UI 1, Walls 2 and
// Enemy 3. Tests check these numbers and the mask bits made from them, so add new layers at the
// end.
constexpr const char* kProject = R"({
  "tags": ["Untagged", "Player", "Can"],
  "layers": ["Default", "UI", "Walls", "Enemy"],
  "ignoredLayerPairs": [["Enemy", "Walls"]],
  "sortingLayers": ["Background", "Default", "UI"],
  "firstScene": "Good"
})";

// A scratch assets folder with its own project settings.
class DataTest : public ::testing::Test {
 protected:
  // Points the engine at a folder of the test's own. The process id and the test name keep test
  // runs side by side out of each other's files.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("dravolen_data_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left the folder behind, and a stale file could turn an
    // expected "missing" error into a successful load.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Must be read before SetRoot replaces it, as TearDown puts it back.
    oldRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(root_.string());
    // Needed before any scene is loaded, because tags, layers and masks in scenes are checked
    // against these settings.
    Write("project.json", kProject);
    g_calls.clear();
    g_wakes = 0;
    g_pictureLoads = 0;
  }
  void TearDown() override {
    // The root is global state, so it goes back before the folder disappears and later tests do
    // not look into a deleted one.
    engine::Assets::SetRoot(oldRoot_);
    fs::remove_all(root_);
  }
  // Creates the folders on the way and replaces a file that is already there. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk when the function
  // returns. Binary mode keeps line breaks as written.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // Writes scenes/NAME.json with these objects.
  void Scene(const std::string& name, const std::string& objects) {
    // The name goes into the file as well, since the loader rejects a scene whose name differs
    // from its file name. Both strings are pasted in unescaped, so the name must be plain text and
    // the objects valid JSON, except where a test wants an error.
    Write("scenes/" + name + ".json", "{\"name\": \"" + name + "\", \"objects\": " + objects + "}");
  }

  fs::path root_;
  std::string oldRoot_;
};

// Gives null both when no object has the name and when the object has no Holder. With several
// Holders on the object it gives the first.
Holder* HolderOn(engine::World& w, std::string_view name) {
  SceneObject* o = w.FindObject(name);
  return o ? o->GetComponent<Holder>() : nullptr;
}

TEST_F(DataTest, ReadsObjectsValuesAndHierarchy) {
  Scene("Good", R"([
    {"name": "Root", "tag": "Player", "layer": "Walls", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1],
     "components": [{"type": "Holder", "fields": {
        "count": 7, "speed": 1.5, "label": "hi", "mood": "Angry", "point": [1, 2, 3], "tint": [1, 0, 0],
        "list": [1, 2, 3], "stats": {"hp": 9, "names": ["a", "b"]}, "mask": ["UI", "Enemy"]}}],
     "children": [
       {"name": "Off", "active": false, "components": [{"type": "Holder", "enabled": false}]},
       {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "anchoredPosition": [5, 6], "sizeDelta": [10, 20]}}
     ]}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  SceneObject* root = w.FindObject("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Player");
  // Walls is third in the project's layer list, and indexes count from 0.
  EXPECT_EQ(root->layer(), 2);
  EXPECT_EQ(root->transform().localPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(root->transform().localEulerAngles(), (Vec3{0, 0, 90}));
  EXPECT_EQ(root->transform().localScale(), (Vec3{2, 2, 1}));
  Holder* h = root->GetComponent<Holder>();
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->label, "hi");
  EXPECT_EQ(h->mood, Mood::Angry);
  // The file gives three numbers for the colour, and alpha is then filled in as fully opaque.
  EXPECT_EQ(h->tint.a, 1.0f);
  EXPECT_EQ(h->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h->stats.hp, 9);
  EXPECT_EQ(h->stats.names, (std::vector<std::string>{"a", "b"}));
  // One bit per layer index: UI is 1 and Enemy is 3, so the value is 2 + 8 = 10.
  EXPECT_EQ(h->mask.value, (1 << 1) | (1 << 3));
  ASSERT_EQ(root->childCount(), 2);
  SceneObject* off = root->GetChild(0);
  EXPECT_FALSE(off->IsActiveSelf());
  // Two separate switches: the object is inactive and the component is disabled. Both are read
  // from the file, and the component stays unwoken.
  EXPECT_FALSE(off->GetComponent<Holder>()->enabled());
  EXPECT_FALSE(off->GetComponent<Holder>()->IsWoken());
  // Root has no "rect" in the file, so it has a plain transform and this is null, unlike Panel
  // below.
  EXPECT_EQ(root->rectTransform(), nullptr);
  engine::RectTransform* r = root->GetChild(1)->rectTransform();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->anchorMax(), (engine::Vec2{1, 1}));
  EXPECT_EQ(r->pivot(), (engine::Vec2{0, 1}));
  EXPECT_EQ(r->anchoredPosition(), (engine::Vec2{5, 6}));
  EXPECT_EQ(r->sizeDelta(), (engine::Vec2{10, 20}));
  EXPECT_EQ(g_wakes, 1);  // the switched-off object's component waits for its first switch-on
  EXPECT_EQ(w.ActiveSceneName(), "Good");
}

TEST_F(DataTest, ReferenceForms) {
  // An index in brackets counts from 0 among siblings of the same name, and leaving it out means
  // the first. "#1" picks the second component of that type on the object. A slash inside a name
  // needs a backslash before it, which JSON in turn writes as two.
  Scene("Good", R"([
    {"name": "A", "children": [{"name": "B", "components": [{"type": "Holder"}]},
                               {"name": "B", "components": [{"type": "Holder"}, {"type": "Holder", "fields": {"label": "second"}}]}]},
    {"name": "A", "children": [{"name": "B"}, {"name": "B"}, {"name": "B", "components": [{"type": "Holder", "fields": {"label": "deep"}}]}]},
    {"name": "Odd/Name", "components": [{"type": "Holder", "fields": {"label": "odd"}}]},
    {"name": "Refs", "components": [{"type": "Holder", "fields": {
      "object": "@A[1]/B[2]",
      "other": "@A/B[1]:Holder#1",
      "place": "@A[1]:Transform",
      "others": ["@A/B:Holder", "@A[1]/B[2]:Holder", "@Odd\\/Name:Holder", null]}}]}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  Holder* refs = HolderOn(w, "Refs");
  std::vector<SceneObject*> roots = w.RootObjects();
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(refs->object.Get(), roots[1]->GetChild(2));
  EXPECT_EQ(refs->other->label, "second");
  // A Transform can be named like any component, and the reference gives the very transform the
  // object owns.
  EXPECT_EQ(refs->place.Get(), &roots[1]->transform());
  ASSERT_EQ(refs->others.size(), 4u);
  EXPECT_EQ(refs->others[0].Get(), roots[0]->GetChild(0)->GetComponent<Holder>());
  EXPECT_EQ(refs->others[1]->label, "deep");
  EXPECT_EQ(refs->others[2]->label, "odd");
  // A null in the file keeps its place in the list as an empty reference, so the list has four
  // entries and the positions of the others do not shift.
  EXPECT_EQ(refs->others[3], nullptr);
}

// Each bad file fails with one message naming the file, the JSON path and what was wrong.
TEST_F(DataTest, BadFilesFailWithOneMessage) {
  // One bad file and the pieces of text its message must contain. Using pieces leaves the wording
  // around them free to change.
  struct Case {
    const char* what;
    std::string objects;  // the scene's objects, or a whole file when it starts with '#'
    std::vector<std::string> fragments;
  };
  // These four files are bad in themselves and are reached through a scene. The message must then
  // name the file at fault first, followed in several cases by the place in the scene that uses
  // it.
  Write("templates/broken.json", R"({"name": "T", "components": [{"type": "Holder", "fields": {"cuont": 1}}]})");
  Write("templates/self.json", R"({"name": "S", "children": [{"template": "templates/self.json"}]})");
  Write("data/badcard.json", R"({"type": "TestCard", "fields": {"cots": 2}})");
  // This text is what makes the picture resolver throw, so the file exists but cannot be turned
  // into an asset.
  Write("pictures/broken.pic", "broken");
  // The last key in a path is the place of the mistake: in "fields.list[1]" the second list entry
  // is wrong while the first is fine. The count 1e12 is a whole number but exceeds 2147483647, the
  // most a 32-bit int holds, so it is refused instead of being cut down.
  const std::vector<Case> cases = {
      {"syntax", "#{\"objects\": [\n  {\"name\": \"A\",}\n]}", {"scenes/Bad.json: syntax error at line 2"}},
      {"unknown type", R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       {"scenes/Bad.json: objects[0].components[0].type: unknown component type \"Nope\""}},
      {"unknown field", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"cont": 1}}]}])",
       {"scenes/Bad.json: objects[0].components[0].fields.cont: unknown field \"cont\" of Holder", "count"}},
      {"wrong value type", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"count": "five"}}]}])",
       {"scenes/Bad.json: objects[0].components[0].fields.count: expected a whole number, got \"five\""}},
      {"whole number too large for the field", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"count": 1e12}}]}])",
       {"fields.count: expected a whole number, got 1000000000000"}},
      {"fraction for a whole number", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"count": 2.5}}]}])",
       {"fields.count: expected a whole number, got 2.5"}},
      {"wrong element type", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"list": [1, true]}}]}])",
       {"objects[0].components[0].fields.list[1]: expected a whole number, got true"}},
      {"dangling reference", R"([{"name": "A", "children": [{"name": "B"}], "components": [{"type": "Holder", "fields": {"object": "@A/C"}}]}])",
       {"scenes/Bad.json: objects[0].components[0].fields.object: dangling reference \"@A/C\": no object \"C\" under \"A\""}},
      {"sibling index past the end", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"object": "@A[1]"}}]}])",
       {"fields.object: dangling reference \"@A[1]\"", "which has 1"}},
      {"missing component", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"other": "@A:Holder#1"}}]}])",
       {"fields.other: dangling reference \"@A:Holder#1\"", "which has 1"}},
      {"object where a component is wanted", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"other": "@A"}}]}])",
       {"fields.other: expected a reference to Holder, but \"@A\" is an object"}},
      {"missing data asset", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"card": "asset:data/none.json"}}]}])",
       {"scenes/Bad.json: objects[0].components[0].fields.card: missing asset \"data/none.json\""}},
      {"missing file asset", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"picture": "asset:pictures/none.pic"}}]}])",
       {"fields.picture: missing asset \"pictures/none.pic\""}},
      {"unreadable file asset", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"picture": "asset:pictures/broken.pic"}}]}])",
       {"fields.picture: cannot load asset \"pictures/broken.pic\" as TestPicture: not a picture"}},
      {"bad data asset", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"card": "asset:data/badcard.json"}}]}])",
       {"data/badcard.json: fields.cots: unknown field \"cots\" of TestCard",
        "used by scenes/Bad.json at objects[0].components[0].fields.card"}},
      {"bad enum name", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Happy"}}]}])",
       {"fields.mood: expected one of Mood (Calm, Angry), got \"Happy\""}},
      {"unknown template", R"([{"template": "templates/none.json"}])",
       {"scenes/Bad.json: objects[0].template: unknown template \"templates/none.json\""}},
      {"unknown template in a field", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"prefab": "template:templates/none.json"}}]}])",
       {"fields.prefab: unknown template \"templates/none.json\""}},
      {"bad template", R"([{"name": "A", "children": [{"template": "templates/broken.json"}]}])",
       {"templates/broken.json: components[0].fields.cuont: unknown field \"cuont\" of Holder",
        "used by scenes/Bad.json at objects[0].children[0].template"}},
      {"template including itself", R"([{"template": "templates/self.json"}])",
       {"templates/self.json: children[0].template: template \"templates/self.json\" includes itself"}},
      {"unknown object key", R"([{"name": "A", "postion": [0, 0, 0]}])",
       {"objects[0].postion: unknown key \"postion\" of an object"}},
      {"missing name", R"([{"tag": "Player"}])", {"objects[0].name: expected a name (a string), got nothing"}},
      {"unknown tag", R"([{"name": "A", "tag": "Enemy"}])",
       {"objects[0].tag: expected one of the project's tags (Untagged, Player, Can), got \"Enemy\""}},
      {"unknown layer", R"([{"name": "A", "layer": "Water"}])",
       {"objects[0].layer: expected one of the project's layers (Default, UI, Walls, Enemy), got \"Water\""}},
      {"short vector", R"([{"name": "A", "position": [1, 2]}])", {"objects[0].position: expected a list of 3 numbers"}},
      {"unknown override target", R"([{"template": "templates/plain.json", "overrides": {"Nope:Holder": {"fields": {}}}}])",
       {"objects[0].overrides[\"Nope:Holder\"]: template \"templates/plain.json\" has nothing to override here: no object \"Nope\""}},
      {"unknown listener method", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "@A:Holder", "method": "Jump"}]}}]}])",
       {"fields.onClick[0].method: no method \"Jump\" registered for Holder", "Hit"}},
      {"listener argument count", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "@A:Holder", "method": "Hit", "args": [1]}]}}]}])",
       {"fields.onClick[0].args: expected a list of 2 argument(s) for Holder.Hit"}},
      {"listener argument type", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "@A", "method": "SetActive", "args": [1]}]}}]}])",
       {"fields.onClick[0].args[0]: expected true or false, got 1"}},
      {"listener target missing", R"([{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": [{"target": "@B:Holder", "method": "Ping"}]}}]}])",
       {"fields.onClick[0].target: dangling reference \"@B:Holder\""}},
      {"wrong scene name", "#{\"name\": \"Other\", \"objects\": []}", {"scenes/Bad.json: name: expected the scene's file name \"Bad\""}},
  };
  Write("templates/plain.json", R"({"name": "P", "components": [{"type": "Holder"}]})");
  // The scene that has to survive each failed load. Its single Holder makes it visible if a wake
  // or an object is lost or added.
  Scene("Good", R"([{"name": "Keeper", "components": [{"type": "Holder"}]}])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark is for cases that are wrong outside the object list, such as broken syntax or a
    // wrong scene name, which the wrapper written by Scene would hide. Either way the file of the
    // previous case is overwritten.
    if (c.objects[0] == '#')
      Write("scenes/Bad.json", c.objects.substr(1));
    else
      Scene("Bad", c.objects);
    engine::World w;
    ASSERT_TRUE(w.LoadSceneNow("Good"));
    // Loading Good has just woken the Keeper's Holder, so the count restarts here and the check
    // below sees only what the bad load wakes.
    g_wakes = 0;
    // Starts after the good load and before the bad one, so the single error counted belongs to
    // the load under test.
    engine::Log::Capture log;
    EXPECT_FALSE(w.LoadSceneNow("Bad"));
    // Stops the test when the count is wrong, because the next line reads the first entry and
    // needs one to exist. All entries are errors of this load or come with it, so the first is
    // taken as the message.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    const std::string& message = log.Entries()[0].text;
    for (const auto& f : c.fragments) EXPECT_NE(message.find(f), std::string::npos) << message << "\nlacks: " << f;
    EXPECT_EQ(engine::SceneLoader::LastError(w), message);
    // Nothing of the failed load runs, and the current scene stays.
    EXPECT_EQ(g_wakes, 0);
    EXPECT_EQ(w.ActiveSceneName(), "Good");
    std::vector<SceneObject*> all = w.AllObjects();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name(), "Keeper");
    // Objects of a failed load could also turn up or be cleaned up late, so the count must still
    // be one after a whole frame.
    w.RunFrame(1.0 / 60);
    EXPECT_EQ(w.AllObjects().size(), 1u);
  }
}

TEST_F(DataTest, MissingSceneAndBadProjectFail) {
  engine::World w;
  {
    // Lives in its own block so that it stops capturing before the second capture below begins.
    engine::Log::Capture log;
    EXPECT_FALSE(w.LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Nowhere.json: no such scene"));
  }
  Scene("Good", "[]");
  // Leaves out the tag "Untagged", which every project must list. The scene itself is valid, so
  // the failure can only come from the settings.
  Write("project.json", R"({"tags": ["Player"], "layers": ["Default"], "sortingLayers": [], "firstScene": "Good"})");
  engine::Assets::SetRoot(root_.string() + "/");  // another root string: the settings are read again
  engine::Log::Capture log;
  EXPECT_FALSE(w.LoadSceneNow("Good"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "project.json: tags: expected \"Untagged\""));
}

TEST_F(DataTest, TemplateInstancesOverridesAndInternalReferences) {
  // "@Arm" is looked up from the template's root, and a bare "@" means the root itself. That makes
  // the template usable under any name and anywhere in a scene.
  Write("templates/unit.json", R"({
    "name": "Unit", "tag": "Can",
    "components": [{"type": "Holder", "fields": {"count": 1, "other": "@Arm:Holder", "object": "@",
                    "onClick": [{"target": "@Arm:Holder", "method": "Ping"}]}}],
    "children": [{"name": "Arm", "position": [1, 0, 0], "components": [{"type": "Holder", "fields": {"label": "arm"}}]}]
  })");
  // Override keys use the names from the template, so "Arm:Holder" still works next to the
  // override that renames Arm to Hand. References from the scene see the finished names, so
  // Watcher has to say "Hand". A key that starts with a colon means a component on the instance's
  // root.
  Scene("Good", R"([
    {"template": "templates/unit.json"},
    {"template": "templates/unit.json", "name": "Second", "position": [0, 5, 0], "tag": "Player",
     "overrides": {
       ":Holder": {"fields": {"count": 5, "others": ["@Unit:Holder"]}},
       "Arm": {"name": "Hand", "active": false},
       "Arm:Holder": {"enabled": false, "fields": {"label": "hand"}}
     }},
    {"name": "Watcher", "components": [{"type": "Holder", "fields": {"other": "@Second/Hand:Holder"}}]}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  std::vector<SceneObject*> roots = w.RootObjects();
  ASSERT_EQ(roots.size(), 3u);
  SceneObject* first = roots[0];
  SceneObject* second = roots[1];
  EXPECT_EQ(first->name(), "Unit");
  EXPECT_EQ(first->tag(), "Can");
  EXPECT_FALSE(first->IsTemplate());
  Holder* h1 = first->GetComponent<Holder>();
  Holder* h2 = second->GetComponent<Holder>();
  EXPECT_EQ(h1->count, 1);
  // References inside a template point inside each instance.
  EXPECT_EQ(h1->other.Get(), first->GetChild(0)->GetComponent<Holder>());
  // The bare "@" became this instance, not the template and not the other instance, as the same
  // check on the second one shows.
  EXPECT_EQ(h1->object.Get(), first);
  EXPECT_EQ(h2->other.Get(), second->GetChild(0)->GetComponent<Holder>());
  EXPECT_EQ(h2->object.Get(), second);
  // The instance's own values and the overrides.
  EXPECT_EQ(second->name(), "Second");
  EXPECT_EQ(second->tag(), "Player");
  EXPECT_EQ(second->transform().localPosition(), (Vec3{0, 5, 0}));
  EXPECT_EQ(h2->count, 5);
  ASSERT_EQ(h2->others.size(), 1u);
  // A reference written in an override is looked up in the scene, not in the template. The only
  // root still called Unit is the first instance, because this one was renamed to Second.
  EXPECT_EQ(h2->others[0].Get(), h1);
  SceneObject* hand = second->GetChild(0);
  EXPECT_EQ(hand->name(), "Hand");
  EXPECT_FALSE(hand->IsActiveSelf());
  // The override changed the name and the active flag alone, so the position still comes from the
  // template.
  EXPECT_EQ(hand->transform().localPosition(), (Vec3{1, 0, 0}));
  EXPECT_FALSE(hand->GetComponent<Holder>()->enabled());
  EXPECT_EQ(hand->GetComponent<Holder>()->label, "hand");
  // Overrides belong to one instance. If they were written to the template or shared, this label
  // would read "hand" too.
  EXPECT_EQ(first->GetChild(0)->GetComponent<Holder>()->label, "arm");
  EXPECT_EQ(HolderOn(w, "Watcher")->other.Get(), hand->GetComponent<Holder>());
  // The template's listener calls its own instance's arm.
  h1->onClick.Invoke();
  // The record says "Arm" and not "Hand", which proves that the call did not go to the second
  // instance.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Arm.Ping"}));
}

TEST_F(DataTest, TemplateInFieldLoadsOnceAndInstantiatesAsACopy) {
  // The file is used as a value here and not placed in the scene, so what the fields receive is
  // the template itself.
  Write("templates/shot.json", R"({
    "name": "Shot", "components": [{"type": "Holder", "fields": {"other": "@Tip:Holder", "count": 3}}],
    "children": [{"name": "Tip", "components": [{"type": "Holder", "fields": {"label": "tip"}}]}]
  })");
  Scene("Good", R"([
    {"name": "Gun", "components": [{"type": "Holder", "fields": {"prefab": "template:templates/shot.json",
                                                                  "prefabHolder": "template:templates/shot.json"}}]},
    {"name": "Gun2", "components": [{"type": "Holder", "fields": {"prefab": "template:templates/shot.json"}}]}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  Holder* gun = HolderOn(w, "Gun");
  SceneObject* tmpl = gun->prefab.Get();
  ASSERT_NE(tmpl, nullptr);
  EXPECT_TRUE(tmpl->IsTemplate());
  // Both guns name the same path and must get the same object, not two equal ones.
  EXPECT_EQ(HolderOn(w, "Gun2")->prefab.Get(), tmpl);  // loaded once
  // The same text gives an object or a component depending on the field's type: a Ref to Holder
  // receives the Holder on the template's root.
  EXPECT_EQ(gun->prefabHolder.Get(), tmpl->GetComponent<Holder>());
  // Templates stay out of searches by name and are not woken. Otherwise a stored template would
  // act like an object of the scene.
  EXPECT_EQ(w.FindObject("Shot"), nullptr);
  EXPECT_FALSE(tmpl->GetComponent<Holder>()->IsWoken());
  std::string error;
  // Asking from code finds the template the scene already loaded, so no second one is made.
  EXPECT_EQ(engine::SceneLoader::LoadTemplate(w, "templates/shot.json", error), tmpl);
  SceneObject* copy = w.Instantiate(*tmpl, Vec3{2, 0, 0}, Vec3{});
  Holder* ch = copy->GetComponent<Holder>();
  EXPECT_EQ(ch->count, 3);
  // The template's Holder pointed at its own Tip, and the copy must point at the copied one. A
  // plain copy of the field would still lead into the template.
  EXPECT_EQ(ch->other.Get(), copy->GetChild(0)->GetComponent<Holder>());
  EXPECT_TRUE(ch->IsWoken());
  // The name was not found before, so the object found now can only be the copy.
  EXPECT_EQ(w.FindObject("Shot"), copy);
  // Templates outlive scene loads.
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  EXPECT_EQ(HolderOn(w, "Gun")->prefab.Get(), tmpl);
}

TEST_F(DataTest, TemplateNamingItself) {
  // Naming itself in a field is allowed, unlike having itself as a child, which would never end.
  // The field only needs a pointer to the template, and that can be given while the template is
  // still being filled in.
  Write("templates/spawner.json", R"({"name": "Spawner",
    "components": [{"type": "Holder", "fields": {"prefab": "template:templates/spawner.json"}}]})");
  Scene("Good", R"([{"template": "templates/spawner.json"}])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  SceneObject* instance = w.RootObjects().at(0);
  // This leads to the template and not back to the instance, since a "template:" value is not one
  // of the inner references that are moved over to each copy.
  SceneObject* tmpl = instance->GetComponent<Holder>()->prefab.Get();
  ASSERT_NE(tmpl, nullptr);
  EXPECT_TRUE(tmpl->IsTemplate());
  EXPECT_EQ(tmpl->GetComponent<Holder>()->prefab.Get(), tmpl);
}

TEST_F(DataTest, SceneBoundListenersRunFirstAndSurviveRemoveAll) {
  // The six onClick entries cover the kinds of call: plain values, a reference as argument, the
  // built-in SetActive on an object and SetEnabled on a component, one that throws, and one after
  // it that must still run.
  Scene("Good", R"([
    {"name": "Button", "components": [{"type": "Holder", "fields": {
      "onClick": [
        {"target": "@Target:Holder", "method": "Hit", "args": [3, "x"]},
        {"target": "@Target:Holder", "method": "Point", "args": ["@Button:Holder"]},
        {"target": "@Panel", "method": "SetActive", "args": [false]},
        {"target": "@Target:Holder#1", "method": "SetEnabled", "args": [false]},
        {"target": "@Target:Holder", "method": "Throw"},
        {"target": "@Target:Holder", "method": "Ping"}
      ],
      "onToggle": [{"target": "@Target:Holder", "method": "Flag"}, {"target": "@Target:Holder", "method": "Flag", "args": [false]}]
    }}]},
    {"name": "Target", "components": [{"type": "Holder"}, {"type": "Holder"}]},
    {"name": "Panel"}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  Holder* button = HolderOn(w, "Button");
  SceneObject* target = w.FindObject("Target");
  SceneObject* panel = w.FindObject("Panel");
  Holder* owner = target->GetComponent<Holder>();
  // The owner ties the listener to an object's life: once the owner is gone, the listener is
  // skipped.
  button->onClick.AddListener(owner, &Holder::Ping);
  button->onClick.AddListener(owner, [&] { g_calls.push_back("lambda"); });
  {
    engine::Log::Capture log;
    button->onClick.Invoke();
    // The throwing call is logged once, naming object, component and method, and the rest run.
    EXPECT_EQ(log.Count(LogLevel::Error, "Target/Holder.Throw"), 1);
  }
  // The calls from the scene file come first, in file order, and then those added in code. The
  // first Ping is the scene's last entry, after the one that threw, and the second was added in
  // code. SetActive and SetEnabled leave no record here and are checked below.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Target.Hit(3,x)", "Target.Point(Button)", "Target.Ping", "Target.Ping",
                                               "lambda"}));
  EXPECT_FALSE(panel->IsActiveSelf());
  // "#1" disabled the second Holder, while the first one stays enabled.
  EXPECT_FALSE(target->GetComponents<Holder>()[1]->enabled());
  EXPECT_TRUE(owner->enabled());

  g_calls.clear();
  // Matches the owner and method given to AddListener. The lambda has the same owner but stays,
  // and so does the scene's own Ping entry.
  button->onClick.RemoveListener(owner, &Holder::Ping);
  button->onClick.Invoke();
  EXPECT_EQ(g_calls.back(), "lambda");
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Target.Ping"), 1);  // only the scene-bound one

  g_calls.clear();
  button->onClick.RemoveAllListeners();
  button->onClick.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Target.Hit(3,x)", "Target.Point(Button)", "Target.Ping"}));
  // RemoveAllListeners drops what code added and leaves the six entries from the file.
  EXPECT_EQ(button->onClick.BoundCount(), 6u);
  EXPECT_EQ(button->onClick.CodeCount(), 0u);

  // Without "args" the notification's value is passed on.
  g_calls.clear();
  button->onToggle.Invoke(true);
  // The first entry has no "args" and receives the true passed to Invoke. The second has its own
  // false, which wins over the passed value.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Target.Flag(true)", "Target.Flag(false)"}));

  // Gone targets and owners are skipped.
  button->onClick.AddListener(owner, [&] { g_calls.push_back("lambda"); });
  engine::Destroy(target);
  // Destroy takes effect during the frame, so the target is not gone until this has run.
  w.RunFrame(1.0 / 60);
  g_calls.clear();
  engine::Log::Capture log;
  button->onClick.Invoke();
  EXPECT_TRUE(g_calls.empty());
  // Skipping is silent. It also shows that Throw did not run, as that would have logged an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DataTest, CopiedListenersCallTheCopy) {
  // Both the target and the argument point inside the template, so the copy has to move both over
  // to its own objects.
  Write("templates/btn.json", R"({"name": "Btn", "components": [{"type": "Holder", "fields": {
    "onClick": [{"target": "@Label:Holder", "method": "Point", "args": ["@:Holder"]}]}}],
    "children": [{"name": "Label", "components": [{"type": "Holder"}]}]})");
  engine::World w;
  std::string error;
  SceneObject* tmpl = engine::SceneLoader::LoadTemplate(w, "templates/btn.json", error);
  ASSERT_NE(tmpl, nullptr) << error;
  SceneObject* copy = w.Instantiate(*tmpl);
  // The copy starts with the template's names, so without new ones the record could not tell the
  // two apart. A call that still went to the template would read "Label.Point(Btn)".
  copy->SetName("Copy");
  copy->GetChild(0)->SetName("CopyLabel");
  copy->GetComponent<Holder>()->onClick.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"CopyLabel.Point(Copy)"}));
}

TEST_F(DataTest, DataAssetsAreSharedByPath) {
  Write("templates/fx.json", R"({"name": "Fx"})");
  // The card refers to another asset and to a template, so loading it has to load those as well.
  Write("data/cards/fire.json", R"({"type": "TestCard", "fields": {"title": "Fire", "cost": 2,
    "effect": "asset:data/effects/boost.json", "prefab": "template:templates/fx.json"}})");
  Write("data/effects/boost.json", R"({"type": "TestBoost", "fields": {"amount": 1.5}})");
  Write("pictures/a.pic", "sunset");
  Scene("Good", R"([
    {"name": "A", "components": [{"type": "Holder", "fields": {"card": "asset:data/cards/fire.json", "picture": "asset:pictures/a.pic"}}]},
    {"name": "B", "components": [{"type": "Holder", "fields": {"card": "asset:data/cards/fire.json", "picture": "asset:pictures/a.pic"}}]}
  ])");
  engine::World w;
  ASSERT_TRUE(w.LoadSceneNow("Good"));
  Holder* a = HolderOn(w, "A");
  Holder* b = HolderOn(w, "B");
  ASSERT_NE(a->card, nullptr);
  // Compares pointers: both Holders share one card, not two with equal contents.
  EXPECT_EQ(a->card, b->card);
  EXPECT_EQ(a->card->title, "Fire");
  EXPECT_EQ(a->card->cost, 2);
  // The name is taken from the file name without folder and extension. The title "Fire" is an
  // ordinary field and has no part in it.
  EXPECT_EQ(a->card->name, "fire");
  EXPECT_EQ(a->card->assetPath(), "data/cards/fire.json");
  ASSERT_NE(a->card->effect, nullptr);
  EXPECT_EQ(a->card->effect->Power(), 1.5f);
  ASSERT_NE(a->card->prefab.Get(), nullptr);
  EXPECT_TRUE(a->card->prefab->IsTemplate());
  EXPECT_EQ(a->picture, b->picture);
  EXPECT_EQ(a->picture->text, "sunset");
  // Two Holders use the picture and the file was read once.
  EXPECT_EQ(g_pictureLoads, 1);
  // Code asks by path and gets the same objects.
  EXPECT_EQ(engine::Assets::Load<TestCard>("data/cards/fire.json"), a->card);
  // Asking for the base type gives the same object the card holds, although the file says
  // TestBoost.
  EXPECT_EQ(engine::Assets::Load<TestEffect>("data/effects/boost.json"), a->card->effect);
  std::string error;
  // The asset exists and is already loaded, but a TestBoost is not a TestCard. The result is null
  // with a reason in error, not an object of the wrong type.
  EXPECT_EQ(engine::Assets::Load<TestCard>("data/effects/boost.json", &error), nullptr);
  EXPECT_NE(error.find("not a TestCard"), std::string::npos) << error;
  // Refused because of where the path leads, before it matters whether such a file exists.
  EXPECT_EQ(engine::Assets::Load<TestCard>("../outside.json", &error), nullptr);
  EXPECT_NE(error.find("must stay inside the assets folder"), std::string::npos) << error;
  // A data asset has no scene to point into.
  Write("data/bad.json", R"({"type": "TestCard", "fields": {"prefab": "@A"}})");
  EXPECT_EQ(engine::Assets::Load<TestCard>("data/bad.json", &error), nullptr);
  EXPECT_NE(error.find("data/bad.json: fields.prefab: a data asset cannot refer to scene objects"), std::string::npos)
      << error;
}

TEST_F(DataTest, ProjectSettings) {
  engine::Project p;
  std::string error;
  // Reads the settings from a string. The name passed along is used at the start of messages, as
  // the check at the end of this test shows.
  ASSERT_TRUE(engine::Project::Parse(kProject, "project.json", p, error)) << error;
  EXPECT_EQ(p.LayerIndex("Walls"), 2);
  // Unknown names give -1 and indexes past the end give an empty name, so callers must check
  // before using the result as a bit or an index.
  EXPECT_EQ(p.LayerIndex("Nope"), -1);
  EXPECT_EQ(p.LayerName(3), "Enemy");
  EXPECT_EQ(p.LayerName(9), "");
  // The file lists the pair once, as Enemy and Walls, and it counts in both directions.
  EXPECT_TRUE(p.IsIgnoredPair(3, 2));
  EXPECT_TRUE(p.IsIgnoredPair(2, 3));
  EXPECT_FALSE(p.IsIgnoredPair(1, 2));
  EXPECT_EQ(p.SortingLayerOrder("UI"), 2);
  EXPECT_EQ(p.SortingLayerOrder("Nope"), -1);
  EXPECT_TRUE(p.IsTag("Can"));
  EXPECT_FALSE(p.IsTag("Slot"));
  EXPECT_EQ(p.firstScene(), "Good");
  // These calls are not given p. They answer from the settings in the assets folder, where SetUp
  // wrote the same text.
  EXPECT_EQ(engine::LayerMask::NameToLayer("Enemy"), 3);
  EXPECT_EQ(engine::LayerMask::LayerToName(1), "UI");
  // UI is bit 1 and Walls is bit 2, which makes 2 + 4 = 6. An unknown name adds no bit.
  EXPECT_EQ(engine::LayerMask::GetMask("UI", "Walls", "Nope"), 0b110);

  std::string many = "[\"Default\"";
  // Adds L1 to L32 to Default, which makes 33 names, one more than allowed.
  for (int i = 1; i < 33; ++i) many += ", \"L" + std::to_string(i) + "\"";
  many += "]";
  struct Bad {
    std::string text;
    std::string fragment;
  };
  // The remaining required keys in a valid form. They are added to most cases so that the key
  // under test is the only thing wrong.
  const std::string ok = R"("sortingLayers": ["Default"], "firstScene": "A")";
  const std::vector<Bad> bad = {
      {"{", "project.json: syntax error at line 1"},
      {R"({"tags": ["Player"], "layers": ["Default"], )" + ok + "}", "tags: expected \"Untagged\""},
      {R"({"tags": ["Untagged", "Untagged"], "layers": ["Default"], )" + ok + "}", "tags[1]: \"Untagged\" is listed twice"},
      {R"({"tags": ["Untagged"], "layers": ["UI", "Default"], )" + ok + "}", "layers[0]: expected \"Default\""},
      {R"({"tags": ["Untagged"], "layers": )" + many + ", " + ok + "}", "layers: expected at most 32 layers, got 33"},
      {R"({"tags": ["Untagged"], "layers": ["Default"], "ignoredLayerPairs": [["Default", "Walls"]], )" + ok + "}",
       "ignoredLayerPairs[0][1]: unknown layer \"Walls\""},
      {R"({"tags": ["Untagged"], "layers": ["Default"], "sortingLayers": ["Default"]})", "missing key \"firstScene\""},
      {R"({"tags": ["Untagged"], "layers": ["Default"], "colours": 1, )" + ok + "}", "colours: unknown key"},
  };
  for (const Bad& b : bad) {
    // Fresh for each case, so nothing left by an earlier parse can affect the result.
    engine::Project q;
    std::string why;
    EXPECT_FALSE(engine::Project::Parse(b.text, "project.json", q, why)) << b.text;
    EXPECT_NE(why.find(b.fragment), std::string::npos) << why << "\nlacks: " << b.fragment;
    // Searching backwards from position 0 can only match at the start, so this checks that each
    // message begins with the file's name.
    EXPECT_EQ(why.rfind("project.json: ", 0), 0u) << why;
  }
}

}  // namespace
