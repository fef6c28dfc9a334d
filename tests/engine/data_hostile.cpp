// Files of any bytes at all: each bad one is refused with one short, printable message naming
// the file and the place in it, and nothing of it runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/listeners.h"
#include "engine/data/project.h"
#include "engine/data/register.h"
#include "engine/data/scene_loader.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Feeds malformed, oversized and too deeply nested JSON to the scene, template, asset and project
// readers and checks how each refuses it. The registered types give the loader fields of many
// kinds to reject, and small helpers build the JSON text. The fixture keeps a temporary asset root
// with a good scene in it; ExpectRefused loads that scene, tries the bad one over it, then checks
// the log, the wake counter and the world. Templates, assets and project settings are also read by
// direct calls, which return their message in a string instead. The asset root and the wake
// counter are shared by the process, so the fixture sets them before each test.
enum class Shade { Light, Dark };

// The asset type behind the probe's card field, reached from a scene as "asset:data/...".
struct HostileCard : engine::Asset {
  static constexpr std::string_view kTypeName = "HostileCard";
  float weight = 0.0f;
};

// Has one field for each kind of value the cases get wrong: number, whole number, enum, nested
// list, asset, template and listener list. Cases address the fields by their registered names.
struct HostileProbe : engine::Component {
  static constexpr std::string_view kTypeName = "HostileProbe";
  float speed = 0.0f;
  int count = 0;
  Shade shade = Shade::Light;
  std::vector<std::vector<float>> grid;
  std::shared_ptr<HostileCard> card;
  engine::Ref<engine::SceneObject> prefab;
  engine::Listeners<> onHit;
  void Wake() override { ++wakes; }
  // Takes no arguments, so the loader must ask for a list of 0 arguments when a listener names it.
  void Ping() {}
  // Static, because a refused scene leaves no instance to ask. It counts wakes across all worlds
  // until SetUp clears it.
  static inline int wakes = 0;
};

// These strings are what the JSON uses and what messages quote: the bad shade cases expect "Shade
// (Light, Dark)", built from the names given here.
ENGINE_REGISTER(HostileDataTypes) {
  engine::RegisterEnum<Shade>("Shade", {{"Light", 0}, {"Dark", 1}});
  engine::RegisterAsset<HostileCard>("HostileCard").Field("weight", &HostileCard::weight);
  engine::RegisterComponent<HostileProbe>("HostileProbe")
      .Field("speed", &HostileProbe::speed)
      .Field("count", &HostileProbe::count)
      .Field("shade", &HostileProbe::shade)
      .Field("grid", &HostileProbe::grid)
      .Field("card", &HostileProbe::card)
      .Field("prefab", &HostileProbe::prefab)
      .Field("onHit", &HostileProbe::onHit)
      .Method("Ping", &HostileProbe::Ping);
}

constexpr const char* kProject = R"({"tags": ["Untagged"], "layers": ["Default"], "sortingLayers": ["Default"],
                                     "firstScene": "Hostile"})";

// Gives an empty string when `n` is zero or less.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `n` levels of child objects.
std::string NestedObjects(int n) {
  // Each level opens an object and a list, so it adds two levels of JSON but one of scene objects.
  // For n = 1 the text is {"name": "N", "children": [{"name": "Leaf"}]}.
  return Repeat(R"({"name": "N", "children": [)", n) + R"({"name": "Leaf"})" + Repeat("]}", n);
}

// `fields` goes in as raw text, so it may itself be malformed. The result starts with '[', which
// tells the case loop to wrap it into a whole scene.
std::string Probe(const std::string& fields) {
  return R"([{"name": "A", "components": [{"type": "HostileProbe", "fields": {)" + fields + "}}]}]";
}

class HostileData : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dravolen_hostile_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // Must be read before SetRoot replaces it; TearDown has no other record of the old root.
    oldRoot_ = engine::Assets::Root();
    engine::Assets::SetRoot(root_.string());
    Write("project.json", kProject);
    Write("scenes/Calm.json", R"({"name": "Calm", "objects": [{"name": "Keeper"}]})");
    HostileProbe::wakes = 0;
  }
  void TearDown() override {
    engine::Assets::SetRoot(oldRoot_);
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& bytes) {
    // The root folder does not exist yet when SetUp first calls this, so the first write creates
    // it too.
    fs::create_directories((root_ / rel).parent_path());
    // Opening the file truncates it, so each case fully replaces the Hostile.json of the one
    // before, and the stream closes at the end of the statement, before any load.
    std::ofstream(root_ / rel, std::ios::binary) << bytes;
  }

  // One message, short, valid UTF-8, starting with the file at fault; the current scene stays.
  void ExpectRefused(const std::string& sceneBytes, const std::vector<std::string>& fragments) {
    Write("scenes/Hostile.json", sceneBytes);
    engine::World w;
    // Loaded before the capture starts, so that only the refused load is counted, and so that
    // there is a current scene for the refusal to leave alone.
    ASSERT_TRUE(w.LoadSceneNow("Calm"));
    engine::Log::Capture log;
    EXPECT_FALSE(w.LoadSceneNow("Hostile"));
    // On failure this returns from ExpectRefused only; the caller's loop goes on to its next case.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& message = log.Entries()[0].text;
    for (const std::string& f : fragments) EXPECT_NE(message.find(f), std::string::npos) << message << "\nlacks: " << f;
    EXPECT_LT(message.size(), 500u) << message;
    // The limit is the message's own length, so a difference cannot come from shortening, only
    // from bytes that Excerpt would not pass through.
    EXPECT_EQ(engine::text::Excerpt(message, message.size()), message) << "not valid UTF-8: " << message;
    // The calm scene has no probe, so any wake would have come from the refused one.
    EXPECT_EQ(HostileProbe::wakes, 0);
    EXPECT_EQ(w.ActiveSceneName(), "Calm");
    // Stops here unless there is exactly one object, since the next line indexes it.
    ASSERT_EQ(w.AllObjects().size(), 1u);
    EXPECT_EQ(w.AllObjects()[0]->name(), "Keeper");
  }

  fs::path root_;
  std::string oldRoot_;
};

TEST_F(HostileData, EveryHostileSceneIsRefusedWithOneShortMessage) {
  const std::string longName = Repeat("x", 5000);  // past any file system's name limit
  // The character takes two bytes, so a cut made by byte count alone could split it. The cases
  // expect a whole one right before the "...".
  const std::string longText = Repeat("\xc3\xa9", 50000);
  Write("data/huge.json", R"({"type": "HostileCard", "fields": {"weight": 1e309}})");
  Write("templates/bad_utf8.json", "{\"name\": \"T\xff\xfe\"}");
  Write("templates/deep.json", NestedObjects(3000));
  // A chain of templates, each holding the next: every file is shallow, the whole is not.
  for (int i = 0; i < 70; ++i)
    Write("templates/chain" + std::to_string(i) + ".json",
          R"({"name": "C", "children": [{"template": "templates/chain)" + std::to_string(i + 1) + R"(.json"}]})");
  // Ends the chain, so every reference in it resolves and only the total depth is at fault. chain0
  // to chain63 fill the 64 levels and chain64 is the first beyond them. Its message names chain63
  // and chain62, then counts chain61 to chain0 as "62 more files".
  Write("templates/chain70.json", R"({"name": "End"})");

  struct Case {
    const char* what;
    // The NUL case passes its length, 13, explicitly; built from the bare literal, the string
    // would end at the first NUL.
    std::string bytes;  // the scene file, or its objects when it starts with '['
    std::vector<std::string> fragments;
  };
  // Positions count in the wrapped file: the wrapper takes 31 characters and the objects text 28
  // more before 1e309, hence column 60. Nesting of 100 or 120 is chosen to stay within the
  // parser's 128 levels, so that the field's own check refuses it: a component's type sits inside
  // 5 levels, and 5 + 120 = 125. The count 2147483648 is one more than a 32-bit int holds.
  const std::vector<Case> cases = {
      {"a number no double holds", R"([{"name": "A", "position": [1e309, 0, 0]}])",
       {"scenes/Hostile.json: number out of range at line 1, column 60", "1e309"}},
      {"a number no float holds", Probe(R"("speed": -1e300)"),
       {"scenes/Hostile.json: objects[0].components[0].fields.speed: expected a number a float can hold"}},
      {"a vector element no float holds", R"([{"name": "A", "scale": [1, 1e39, 1]}])",
       {"objects[0].scale: expected a list of 3 numbers a float can hold"}},
      {"a whole number past the field", Probe(R"("count": 2147483648)"), {"fields.count: expected a whole number"}},
      {"a template name too long for the file system", R"([{"template": "templates/)" + longName + R"(.json"}])",
       {"scenes/Hostile.json: objects[0].template: unknown template \"templates/xxx", "...\""}},
      {"a template field name too long", Probe(R"("prefab": "template:templates/)" + longName + R"(.json")"),
       {"fields.prefab: unknown template \"templates/xxx"}},
      {"an asset name too long", Probe(R"("card": "asset:data/)" + longName + R"(.json")"),
       {"fields.card: missing asset \"data/xxx"}},
      {"a scene name too long", R"({"name": ")" + longName + R"(", "objects": []})",
       {"scenes/Hostile.json: name: expected the scene's file name \"Hostile\", got \"xxx"}},
      {"objects nested thousands deep", "[" + NestedObjects(5000) + "]",
       {"scenes/Hostile.json: nested too deeply at line 1", "at most 128 levels"}},
      {"a template nested thousands deep", R"([{"template": "templates/deep.json"}])",
       {"templates/deep.json: nested too deeply", "used by scenes/Hostile.json at objects[0].template"}},
      {"templates nested past the object limit", R"([{"template": "templates/chain0.json"}])",
       {"templates/chain64.json: objects nested more than 64 levels deep",
        "used by templates/chain63.json at children[0].template; used by templates/chain62.json at "
        "children[0].template; and 62 more files; used by scenes/Hostile.json at objects[0].template"}},
      {"a type of arrays thousands deep",
       R"([{"name": "A", "components": [{"type": )" + Repeat("[", 4000) + Repeat("]", 4000) + "}]}]",
       {"scenes/Hostile.json: nested too deeply at line 1"}},
      {"a type of nested arrays", R"([{"name": "A", "components": [{"type": )" + Repeat("[", 120) + Repeat("]", 120) + "}]}]",
       {"objects[0].components[0].type: expected a component type name, got [[[[", "..."}},
      {"a field of nested objects", Probe(R"("shade": )" + Repeat(R"({"a": )", 120) + "1" + Repeat("}", 120)),
       {"fields.shade: expected one of Shade (Light, Dark), got {\"a\":{\"a\":", "..."}},
      {"a list of lists of the wrong kind", Probe(R"("grid": [[1, 2], )" + Repeat("[", 100) + Repeat("]", 100) + "]"),
       {"fields.grid[1][0]: expected a number, got [[[["}},
      {"listener arguments nested deep",
       Probe(R"("onHit": [{"target": "@A:HostileProbe", "method": "Ping", "args": )" + Repeat("[", 100) +
             Repeat("]", 100) + "}]"),
       {"fields.onHit[0].args: expected a list of 0 argument(s)", "got [[[["}},
      {"a long key", R"([{"name": "A", ")" + longName + R"(": 1}])", {"unknown key \"xxx", "...\" of an object"}},
      {"a long string value", Probe(R"("shade": ")" + longText + "\""), {"fields.shade: expected one of Shade", "\xc3\xa9..."}},
      {"a long field name", Probe("\"" + longText + "\": 1"), {"unknown field \"\xc3\xa9", "...\" of HostileProbe"}},
      {"invalid UTF-8 in a name", "[{\"name\": \"A\xff\xfe\"}]", {"scenes/Hostile.json: syntax error at line 1", "UTF-8"}},
      {"invalid UTF-8 in a key", "[{\"na\xc0\xafme\": \"A\"}]", {"scenes/Hostile.json: syntax error", "UTF-8"}},
      {"a long bad token", "[{\"name\": " + Repeat("t", 100000) + "}]", {"scenes/Hostile.json: syntax error", "invalid literal"}},
      {"a control byte in a long string", "[{\"name\": \"" + Repeat("y", 100000) + "\x01\"}]",
       {"scenes/Hostile.json: syntax error", "..."}},
      {"NUL bytes", std::string("{\"name\"\0\0: 1}", 13), {"scenes/Hostile.json: syntax error"}},
      {"an empty file", "", {"scenes/Hostile.json: syntax error"}},
      {"a truncated file", R"({"name": "Hostile", "objects": [{"name": "A", "comp)", {"scenes/Hostile.json: syntax error"}},
      {"a bad data asset", Probe(R"("card": "asset:data/huge.json")"),
       {"data/huge.json: number out of range", "used by scenes/Hostile.json at objects[0].components[0].fields.card"}},
      {"a template with invalid UTF-8", R"([{"template": "templates/bad_utf8.json"}])",
       {"templates/bad_utf8.json: syntax error", "used by scenes/Hostile.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only text starting with '[' is wrapped. The empty, truncated and NUL cases, and the one with
    // its own scene name, must reach the file exactly as written.
    const std::string bytes =
        !c.bytes.empty() && c.bytes[0] == '[' ? R"({"name": "Hostile", "objects": )" + c.bytes + "}" : c.bytes;
    ExpectRefused(bytes, c.fragments);
  }
}

TEST_F(HostileData, TemplatesAndAssetsLoadedByCodeAreRefusedToo) {
  Write("templates/deep.json", NestedObjects(4000));
  Write("data/deep.json", R"({"type": "HostileCard", "fields": {"weight": )" + Repeat("[", 3000) + Repeat("]", 3000) + "}}");
  engine::World w;
  // All three calls below report into this one string, so each check has to follow its own call.
  std::string error;
  EXPECT_EQ(engine::SceneLoader::LoadTemplate(w, "templates/deep.json", error), nullptr);
  EXPECT_NE(error.find("templates/deep.json: nested too deeply"), std::string::npos) << error;
  EXPECT_EQ(engine::SceneLoader::LoadTemplate(w, "templates/" + Repeat("y", 5000) + ".json", error), nullptr);
  EXPECT_NE(error.find("unknown template \"templates/yyy"), std::string::npos) << error;
  EXPECT_LT(error.size(), 500u);
  // The list is also the wrong kind for weight, but the depth must be what is reported, as parsing
  // comes before the fields are read.
  EXPECT_EQ(engine::Assets::Load<HostileCard>("data/deep.json", &error), nullptr);
  EXPECT_NE(error.find("data/deep.json: nested too deeply"), std::string::npos) << error;
  // No object may be left behind in the world by a template that was refused partway.
  EXPECT_EQ(w.AllObjects().size(), 0u);
}

TEST_F(HostileData, HostileProjectSettingsAreRefused) {
  // Ends with a comma, so each case needs to add only its firstScene and whatever is wrong with
  // it.
  const std::string good = R"("tags": ["Untagged"], "layers": ["Default"], "sortingLayers": ["Default"], )";
  struct Case {
    std::string text;
    std::string fragment;
  };
  // The 129th bracket is the first past the 128 levels allowed, hence column 129. The bytes ed a0
  // 80 would encode a surrogate, which UTF-8 forbids. The last case is well formed with all
  // settings present, so only its 5000-letter key can be refused, and the message must shorten it.
  const std::vector<Case> cases = {
      {Repeat("[", 10000), "project.json: nested too deeply at line 1, column 129"},
      {"{" + good + R"("firstScene": )" + Repeat("{\"a\": ", 500) + "1" + Repeat("}", 500) + "}",
       "project.json: nested too deeply"},
      {"{" + good + R"("firstScene": 1e400})", "project.json: number out of range at line 1"},
      {"{" + good + "\"firstScene\": \"\xed\xa0\x80\"}", "project.json: syntax error"},
      {"{" + good + R"("firstScene": "A", ")" + Repeat("k", 5000) + R"(": 1})", "kkk...: unknown key"},
  };
  for (const Case& c : cases) {
    engine::Project p;
    std::string why;
    // Parses the text directly; the file name passed here only labels the message.
    EXPECT_FALSE(engine::Project::Parse(c.text, "project.json", p, why));
    EXPECT_NE(why.find(c.fragment), std::string::npos) << why << "\nlacks: " << c.fragment;
    EXPECT_LT(why.size(), 500u) << why;
  }
  // The app's own reading of the file, from a folder whose name the file system refuses.
  engine::Assets::SetRoot((root_ / Repeat("z", 5000)).string());
  std::string why;
  // The failure must come back as false with a message; an exception from the file system would
  // fail the test. TearDown restores the root, so the unusable one does not reach later tests.
  EXPECT_FALSE(engine::Project::Load(&why));
  EXPECT_NE(why.find("project.json: cannot read the project settings"), std::string::npos) << why;
}

}  // namespace
