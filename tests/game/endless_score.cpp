// Scoring in the real match scene: a returned hit counted on the HUD, the best score sent to
// the local leaderboard and kept across a restart, and the match's sign-in before and after
// the cloud services have started.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/text.h"
#include "game/objects/player_interaction.h"
#include "game/objects/safe_bounds_script.h"
#include "game/objects/score_system.h"

using engine::LogLevel;
using game::ScoreSystem;
namespace cloud = engine::cloud;
namespace fs = std::filesystem;

namespace {

// Stands apart from EndlessScene because it needs preferences kept on disk and a world it can
// throw away and build again in mid-test; hence the world is held by a pointer.
class EndlessScore : public ::testing::Test {
 protected:
  fs::path dir;
  std::unique_ptr<engine::testing::HeadlessWorld> h;

  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. A new folder for each test keeps stored scores from leaking into the
    // next.
    char pattern[] = "/tmp/dravolen-score-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    engine::Audio::UseHeadless();
    Start();
  }
  void TearDown() override {
    // The world goes first, while the services and preferences its objects use still exist; the
    // preferences are closed before their folder is deleted.
    h.reset();
    cloud::Services::Configure({});
    engine::Prefs::Close();
    fs::remove_all(dir);
  }
  // A fresh process on the same data folder.
  void Start() {
    // Same order as in TearDown. Closing and reopening the preferences drops what was in memory,
    // so anything still known afterwards was read back from the folder. The services are
    // configured before the world exists.
    h.reset();
    engine::Prefs::Close();
    ASSERT_TRUE(engine::Prefs::Open(dir));
    cloud::Settings settings;
    settings.dataDir = dir;
    cloud::Services::Configure(std::move(settings));
    h = std::make_unique<engine::testing::HeadlessWorld>();
  }
  // What the sign-in screens do when the scene loads: start the services.
  void StartServices() {
    engine::Task<void> init = cloud::Core::Instance().Initialize();
    // The task moves forward as the world steps. Ten steps bound the wait, and the state check
    // below turns a start that never finishes into a failure instead of a hang.
    for (int i = 0; i < 10 && !init.IsDone(); ++i) h->Step();
    ASSERT_EQ(cloud::Core::Instance().State(), cloud::ServicesState::Initialized);
  }
  void LoadEndless() {
    ASSERT_TRUE(h->Load("Endless"));
    h->Step(4);
  }
  std::string Label(const char* name) {
    return h->world().FindObject("Canvas")->FindChild("Safe Area")->FindChild("HUD")->FindChild("Score Board")->FindChild(name)
        ->GetComponent<engine::ui::Text>()->text;
  }
  // The player brings the slipper back after a hit that the meter valued at `meter`.
  void ReturnAfterHit(float meter) {
    engine::SceneObject* player = h->world().FindObject("Player");
    const engine::Vec3 home = player->transform().position();
    // Scoring hangs on the way back home, so the player first has to leave, and two steps let the
    // scene notice that it is out.
    player->transform().SetPosition({0, 0, 0});
    h->Step(2);
    ScoreSystem::instance->SetAccuracy(meter);
    // These two flags stand for the hit and for the slipper picked up again. They are set while
    // the player is out, before the return that settles the score.
    h->world().FindFirst<game::SafeBoundsScript>()->lataIsDamaged = true;
    h->world().FindFirst<game::PlayerInteraction>()->isTsinelasRecovered = true;
    player->transform().SetPosition(home);
    h->Step(2);
  }
};

}  // namespace

TEST_F(EndlessScore, ABestScoreReachesTheLocalLeaderboardAndIsShownAfterARestart) {
  StartServices();
  LoadEndless();
  EXPECT_EQ(h->log().Count(LogLevel::Info, "SIGNED IN"), 1);
  const std::string player = cloud::Authentication::Instance().PlayerId();
  ASSERT_FALSE(player.empty());

  ReturnAfterHit(50);
  // A meter of 50 at a multiplier of x1.0 makes 500 points. The score is there at once, while the
  // labels get another 0.6 s.
  EXPECT_EQ(ScoreSystem::instance->GetCurrentScore(), 500);
  h->Advance(0.6);
  EXPECT_EQ(Label("Score"), "Score: 500");
  EXPECT_EQ(Label("High Score"), "High Score: 500");
  EXPECT_EQ(Label("Multiplier"), "x1.0");
  EXPECT_EQ(h->log().Count(LogLevel::Info, "HIGH SCORE LEADERBOARD"), 1);

  engine::Task<cloud::ScoresPage> page = cloud::Leaderboards::Instance().GetScoresAsync("Dravolen_Leaderboard", 0, 10);
  for (int i = 0; i < 10 && !page.IsDone(); ++i) h->Step();
  // Checked in this order because a result may be read only from a task that has finished without
  // an exception.
  ASSERT_TRUE(page.IsDone());
  ASSERT_FALSE(page.Exception());
  ASSERT_EQ(page.Result().entries.size(), 1u);
  EXPECT_EQ(page.Result().entries[0].playerId, player);
  EXPECT_DOUBLE_EQ(page.Result().entries[0].score, 500.0);
  EXPECT_EQ(h->log().Count(LogLevel::Error), 0);

  // From here on it is a restart: the services are configured but not started again, so the best
  // score has to come from the data folder without waiting for a sign-in.
  Start();
  LoadEndless();
  EXPECT_EQ(Label("High Score"), "High Score: 500");
  EXPECT_EQ(Label("Score"), "Score: 0");
  EXPECT_EQ(ScoreSystem::instance->GetHighScore(), 500);
}

// The scene is loaded before StartServices, the reverse of the test above. A sign-in that comes
// too early must end in one Info line and no error, leaving the next load free to try again.
TEST_F(EndlessScore, TheFirstLoadSignsInBeforeTheServicesStartAndALaterLoadSignsIn) {
  LoadEndless();
  EXPECT_EQ(h->log().Count(LogLevel::Info, "Failed to connect to the network.The cloud services are not initialized."), 1);
  EXPECT_FALSE(h->log().Contains(LogLevel::Info, "SIGNED IN"));
  EXPECT_EQ(h->log().Count(LogLevel::Error), 0);
  StartServices();
  // The same world loads the scene again, so the services started a moment ago are still running
  // when the new scene signs in.
  h->world().RequestLoadScene("Endless");
  h->Step(4);
  EXPECT_EQ(h->log().Count(LogLevel::Info, "SIGNED IN"), 1);
  EXPECT_TRUE(cloud::Authentication::Instance().IsSignedIn());
  EXPECT_EQ(h->log().Count(LogLevel::Error), 0);
}
