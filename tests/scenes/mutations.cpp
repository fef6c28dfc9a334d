// The shipped scenes and templates, damaged at random but reproducibly (cut short, bytes
// flipped, values swapped for values of another kind): each load either runs cleanly or fails
// with one message naming the damaged file. A crash fails the whole program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Only the engine's generator itself is fixed across platforms, so draw raw numbers from it.
class Dice {
 public:
  explicit Dice(uint32_t seed) : gen_(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(gen_() % n); }

 private:
  std::mt19937 gen_;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every value of a tree, parents before children.
std::vector<json*> AllValues(json& root) {
  std::vector<json*> out{&root};
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i]->is_structured())
      for (auto& v : *out[i]) out.push_back(&v);
  return out;
}

// Values of every kind a field may be given by mistake.
json OtherValue(Dice& dice, const std::vector<json*>& values) {
  switch (dice.Below(14)) {
    case 0: return 0;
    case 1: return -1;
    case 2: return 1e308;
    case 3: return 0.5;
    case 4: return "";
    case 5: return "@Nowhere/At:All";
    case 6: return "asset:sprites/none.png";
    case 7: return "template:templates/none.json";
    case 8: return true;
    case 9: return nullptr;
    case 10: return json::array();
    case 11: return json::object();
    case 12: return json::parse(R"([[1, "a"], {"b": [null]}])");
    default: return *values[dice.Below(values.size())];  // a copy of another part of the file
  }
}

std::string Mutate(const std::string& original, Dice& dice) {
  std::string text = original;
  switch (dice.Below(4)) {
    case 0:  // cut short
      text.resize(dice.Below(text.size()));
      break;
    case 1:  // a few bytes flipped
      for (size_t n = 1 + dice.Below(3); n > 0; --n) text[dice.Below(text.size())] ^= static_cast<char>(1 + dice.Below(255));
      break;
    case 2: {  // one value swapped for one of another kind
      json tree = json::parse(original);
      std::vector<json*> values = AllValues(tree);
      json replacement = OtherValue(dice, values);
      *values[1 + dice.Below(values.size() - 1)] = std::move(replacement);
      text = tree.dump(1);
      break;
    }
    default: {  // one element or key dropped
      json tree = json::parse(original);
      std::vector<json*> structured;
      for (json* v : AllValues(tree))
        if (v->is_structured() && !v->empty()) structured.push_back(v);
      json& parent = *structured[dice.Below(structured.size())];
      if (parent.is_array())
        parent.erase(dice.Below(parent.size()));
      else
        parent.erase(std::next(parent.begin(), static_cast<std::ptrdiff_t>(dice.Below(parent.size()))));
      text = tree.dump(1);
      break;
    }
  }
  return text;
}

// A copy of the assets' data files (the rest linked) to damage one file at a time.
class SceneMutations : public ::testing::Test {
 protected:
  void SetUp() override {
    real_ = engine::Assets::Root();
    root_ = fs::temp_directory_path() / ("dravolen_mutations_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& e : fs::directory_iterator(real_)) {
      const std::string name = e.path().filename().string();
      if (name == "scenes" || name == "templates" || name == "project.json")
        fs::copy(e.path(), root_ / name, fs::copy_options::recursive);
      else
        fs::create_directory_symlink(fs::absolute(e.path()), root_ / name);
    }
    engine::Assets::SetRoot(root_.string());
  }
  void TearDown() override {
    engine::Assets::SetRoot(real_.string());
    fs::remove_all(root_);
  }

  fs::path real_;
  fs::path root_;
};

TEST_F(SceneMutations, DamagedFilesFailCleanlyOrRun) {
  struct Target {
    std::string file;   // the damaged file
    std::string scene;  // the scene that reads it
  };
  const std::vector<Target> targets = {
      {"scenes/Endless.json", "Endless"},       {"scenes/Demo.json", "Demo"},
      {"scenes/UiDemo.json", "UiDemo"},         {"scenes/Showcase.json", "Showcase"},
      {"scenes/RenderDemo.json", "RenderDemo"}, {"templates/demo_pinwheel.json", "Demo"},
  };
  constexpr int kMutationsPerFile = 16;
  Dice dice(20261227);
  for (const Target& t : targets) {
    const std::string original = ReadFile(root_ / t.file);
    ASSERT_FALSE(original.empty()) << t.file;
    for (int i = 0; i < kMutationsPerFile; ++i) {
      const std::string damaged = Mutate(original, dice);
      SCOPED_TRACE(t.file + " mutation " + std::to_string(i) + ": " + damaged.substr(0, 200));
      std::ofstream(root_ / t.file, std::ios::binary | std::ios::trunc) << damaged;
      engine::World world;
      engine::Log::Capture log;
      if (world.LoadSceneNow(t.scene)) {
        for (int frame = 0; frame < 5; ++frame) world.RunFrame(1.0 / 60);
        continue;
      }
      ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
      const std::string& message =
          std::find_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
            return e.level == engine::LogLevel::Error;
          })->text;
      EXPECT_NE(message.find(t.file), std::string::npos) << message;
      EXPECT_LT(message.size(), 1000u) << message;
    }
    std::ofstream(root_ / t.file, std::ios::binary | std::ios::trunc) << original;
  }
}

}  // namespace
