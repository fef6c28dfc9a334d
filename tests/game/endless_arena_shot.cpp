// A picture of SURVIVAL in the real match scene, drawn by the app in a window: a match in
// which a guard step at 10000 or more has unlocked SURVIVAL and the guard chases a targetable
// player, against the same match whose score stayed too low for that step. The arena's
// picture shows the negative guard, the darkened field and the gates round the safe zone.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/app_runner.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "game/objects/card_ui_animation.h"
#include "game/objects/score_system.h"
#include "game/taya_ability/base_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"

namespace fs = std::filesystem;

namespace {

constexpr double kShotAt = 7.0;

// Plays the match as far as the picture needs, by the game's own operations, and notes where
// the pieces stand on the screen in the frame of the picture.
struct ArenaShotDriver : engine::Component {
  static inline bool raiseScore = true;
  static inline fs::path notes;
  int phase = 0;

  void Update() override {
    const double t = engine::Time::timeAsDouble();
    if (phase == 0 && t >= 0.5) {
      engine::FindObject("Play Game")->GetComponent<engine::ui::Button>()->Press();
      phase = 1;
    } else if (phase == 1 && t >= 3.0) {
      // One award: 500 points at a middle meter value, times 25 for the guard step at 12500.
      game::ScoreSystem& score = *game::ScoreSystem::instance;
      score.SetAccuracy(50.0f);
      if (raiseScore) score.SetBaseScoreMultiplier(24.0f, false);
      score.SetScore();
      phase = 2;
    } else if (phase == 2 && t >= 4.0) {
      // The award opened the reward selection: take the first card.
      if (auto* cards = engine::FindFirst<game::CardUIAnimation>(); cards != nullptr && !cards->cards.empty())
        cards->SelectCard(0);
      phase = 3;
    } else if (phase == 3 && t >= 5.5) {
      // Out beside the gates, far enough from the guard to stay free until the picture.
      engine::FindObject("Player")->transform().SetPosition({-5.0f, -1.5f, 0.0f});
      phase = 4;
    }
  }

  void LateUpdate() override {
    const engine::Camera* camera = engine::Camera::main();
    std::ofstream out(notes);
    auto point = [&](engine::Vec3 world) {
      const engine::Vec3 s = camera->WorldToScreenPoint(world);
      out << static_cast<int>(s.x) << ' ' << static_cast<int>(s.y) << '\n';
    };
    const auto* arena = game::BaseDomainExpansionAbility::ActiveDomainAbility();
    out << (dynamic_cast<const game::DomainExpansionAbility*>(arena) != nullptr) << '\n';
    point(engine::FindObject("Enemy")->transform().position());
    // Two spots of open field toward the picture's sides, where the look darkens most.
    point({-5.6f, 4.0f, 0.0f});
    point({2.5f, 4.0f, 0.0f});
    if (engine::SceneObject* gates = engine::FindObject("DomainExpansionBoundary")) {
      for (engine::SceneObject* piece : gates->children()) point(piece->transform().position());
    }
  }
};

struct Notes {
  bool survivalRuns = false;
  std::vector<std::pair<int, int>> points;  // guard, two field spots, then the gate pieces
};

Notes ReadNotes(const fs::path& file) {
  Notes n;
  std::ifstream in(file);
  in >> n.survivalRuns;
  int x, y;
  while (in >> x >> y) n.points.emplace_back(x, y);
  return n;
}

class EndlessArenaShot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dravolen_arena_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // A failed run leaves its pictures to look at.
  void TearDown() override {
    if (HasFailure())
      std::fprintf(stderr, "the pictures are in %s\n", dir.c_str());
    else
      fs::remove_all(dir);
  }

  // Runs the app in a child process on the match above; its exit code.
  int Shoot(bool raiseScore, const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
      ArenaShotDriver::raiseScore = raiseScore;
      ArenaShotDriver::notes = dir / (name + ".txt");
      engine::AppOptions o;
      o.scene = "Endless";
      o.dataDir = (dir / (name + "-data")).string();
      o.screenshotPath = (dir / (name + ".png")).string();
      o.screenshotAt = kShotAt;
      engine::AppSetup setup;
      setup.prepareWorld = [](engine::World& w) {
        w.RegisterScene("Endless", [](engine::World& world) {
          std::string error;
          if (!engine::SceneLoader::BuildScene(world, "Endless", error)) std::fprintf(stderr, "%s\n", error.c_str());
          world.CreateObject("Arena Shot Driver")->AddComponent<ArenaShotDriver>();
        });
      };
      std::_Exit(engine::RunApp(o, setup));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

struct Rgb {
  int r, g, b;
  int Sum() const { return r + g + b; }
};
Rgb At(const engine::Image& img, std::pair<int, int> p, int dx = 0, int dy = 0) {
  const int x = std::clamp(p.first + dx, 0, img.width - 1);
  const int y = std::clamp(p.second + dy, 0, img.height - 1);
  const uint8_t* px = img.Pixel(x, img.height - 1 - y);
  return {px[0], px[1], px[2]};
}
int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

TEST_F(EndlessArenaShot, SurvivalShowsTheNegativeGuardTheDarkenedFieldAndTheGates) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  ASSERT_EQ(Shoot(true, "arena"), 0);
  ASSERT_EQ(Shoot(false, "plain"), 0);
  std::string error;
  auto arena = engine::LoadImageFile(dir / "arena.png", &error);
  ASSERT_TRUE(arena) << error;
  auto plain = engine::LoadImageFile(dir / "plain.png", &error);
  ASSERT_TRUE(plain) << error;
  const Notes a = ReadNotes(dir / "arena.txt");
  const Notes p = ReadNotes(dir / "plain.txt");
  ASSERT_TRUE(a.survivalRuns);
  ASSERT_FALSE(p.survivalRuns);
  ASSERT_GE(a.points.size(), 3u + 10u);

  // The guard: red shirt in the plain picture, its negative (cyan) in the arena's.
  auto shirt = [](const engine::Image& img, std::pair<int, int> guard, bool negative) {
    int n = 0;
    for (int dy = -30; dy <= 30; dy += 2)
      for (int dx = -30; dx <= 30; dx += 2) {
        const Rgb c = At(img, guard, dx, dy);
        n += negative ? (c.g > c.r + 30 && c.b > c.r + 30) : (c.r > c.g + 80 && c.r > c.b + 80);
      }
    return n;
  };
  EXPECT_GT(shirt(*plain, p.points[0], false), 10);
  EXPECT_EQ(shirt(*plain, p.points[0], true), 0);
  EXPECT_EQ(shirt(*arena, a.points[0], false), 0);
  EXPECT_GT(shirt(*arena, a.points[0], true), 10);

  // The field beside both walls is darker under the arena look.
  for (size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    int lit = 0, dark = 0;
    for (int dy = -6; dy <= 6; dy += 3)
      for (int dx = -6; dx <= 6; dx += 3) {
        lit += At(*plain, p.points[i], dx, dy).Sum();
        dark += At(*arena, a.points[i], dx, dy).Sum();
      }
    EXPECT_LT(dark, lit * 0.8);
  }

  // Every gate piece in the picture stands where the plain picture shows open field.
  int onScreen = 0, gatesSeen = 0;
  for (size_t i = 3; i < a.points.size(); ++i) {
    const auto [x, y] = a.points[i];
    if (x < 20 || x >= arena->width - 20 || y < 20 || y >= arena->height - 20) continue;
    ++onScreen;
    int changed = 0;
    for (int dy = -20; dy <= 20; dy += 4)
      for (int dx = -20; dx <= 20; dx += 4) changed += Difference(At(*arena, a.points[i], dx, dy), At(*plain, a.points[i], dx, dy)) > 90;
    gatesSeen += changed > 30;
  }
  EXPECT_GE(onScreen, 6);
  EXPECT_EQ(gatesSeen, onScreen);
}
