// The local backend as the game uses it: files in the data folder, a restart on the same
// files, and what those files (and the log) may never hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/cloud/cloud_error.h"
#include "engine/cloud/credentials.h"
#include "engine/cloud/services.h"
#include "engine/routine/task.h"
#include "engine/testing/headless_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Task;
using engine::testing::HeadlessWorld;
using namespace engine::cloud;

constexpr const char* kBoard = "Dravolen_Leaderboard";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Kept reversed, so the password itself appears in no source file, object file or binary:
// a search of the repository or the build for it can only find what a run has written.
std::string DistinctivePassword() {
  const std::string reversed = "hcnaB+1xogiR#7zmualV";
  return std::string(reversed.rbegin(), reversed.rend());
}

class CloudLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dravolen-cloud-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Restart();
  }
  void TearDown() override {
    Services::Configure({});
    fs::remove_all(dir_);
  }
  // Fresh services on the same folder: what the next start of the game finds.
  void Restart() {
    Settings s;
    s.dataDir = dir_;
    s.hashLimits = PasswordHashLimits::Minimum();
    Services::Configure(s);
  }

  template <typename T>
  const Task<T>& Await(const Task<T>& t) {
    for (int i = 0; i < 600 && !t.IsDone(); ++i) h_.Step();
    EXPECT_TRUE(t.IsDone());
    return t;
  }
  // Awaits and rethrows the failure, so a test can say what it expects with EXPECT_THROW.
  template <typename T>
  void Must(const Task<T>& t) {
    Await(t);
    if (std::exception_ptr e = t.Exception()) std::rethrow_exception(e);
  }

  Authentication& auth() { return Authentication::Instance(); }
  Leaderboards& boards() { return Leaderboards::Instance(); }

  fs::path dir_;
  HeadlessWorld h_;
};

TEST_F(CloudLocal, TheTokenCacheIsReadableByItsUserOnlyWhateverTheUmask) {
  const mode_t old = umask(0);
  Must(Core::Instance().Initialize());
  Must(auth().SignInAnonymouslyAsync());
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / TokenCache::kFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir_ / LocalBackend::kFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CloudLocal, ARestartKeepsAccountsScoresNamesAndTheSilentSignIn) {
  Must(Core::Instance().Initialize());
  Must(auth().SignUpWithUsernamePasswordAsync("Mira", "Harbor#42lights"));
  const std::string mira = auth().PlayerId();
  Must(auth().UpdatePlayerNameAsync("Mira C."));
  Must(boards().AddPlayerScoreAsync(kBoard, 4200));
  auth().SignOut(false);

  Restart();
  EXPECT_EQ(Core::Instance().State(), ServicesState::Uninitialized);
  EXPECT_FALSE(auth().IsSignedIn());
  EXPECT_TRUE(auth().SessionTokenExists());
  Must(Core::Instance().Initialize());
  Must(auth().SignInAnonymouslyAsync());
  EXPECT_EQ(auth().PlayerId(), mira);
  EXPECT_EQ(auth().PlayerName(), "Mira C.");

  // A lower score after the restart does not replace the kept best.
  Must(boards().AddPlayerScoreAsync(kBoard, 100));
  Task<ScoresPage> page = boards().GetScoresAsync(kBoard, 0, 25);
  Must(page);
  ASSERT_EQ(page.Result().entries.size(), 1u);
  EXPECT_EQ(page.Result().entries[0].playerId, mira);
  EXPECT_EQ(page.Result().entries[0].playerName, "Mira C.");
  EXPECT_EQ(page.Result().entries[0].score, 4200.0);

  auth().SignOut(true);
  Restart();
  EXPECT_FALSE(auth().SessionTokenExists());
  Must(Core::Instance().Initialize());
  EXPECT_THROW(Must(auth().SignUpWithUsernamePasswordAsync("mIRA", "Harbor#42lights")), AuthenticationError);
  Must(auth().SignInWithUsernamePasswordAsync("MIRA", "Harbor#42lights"));
  EXPECT_EQ(auth().PlayerId(), mira);
}

TEST_F(CloudLocal, NoFileOfTheDataFolderAndNoLogLineHoldsThePasswordOrTheStoredToken) {
  const std::string password = DistinctivePassword();
  ASSERT_TRUE(IsPasswordValid(password));
  Must(Core::Instance().Initialize());
  Must(auth().SignUpWithUsernamePasswordAsync("vault.keeper", password));
  Must(boards().AddPlayerScoreAsync(kBoard, 77));
  auth().SignOut(false);
  // Failures go to the log: make a few that carry the password along.
  EXPECT_THROW(Must(auth().SignInWithUsernamePasswordAsync("vault.keeper", password + "x")), AuthenticationError);
  EXPECT_THROW(Must(auth().SignUpWithUsernamePasswordAsync("vault.keeper", password)), AuthenticationError);
  Must(auth().SignInWithUsernamePasswordAsync("vault.keeper", password));
  const std::string token = ReadFile(dir_ / TokenCache::kFileName).substr(0, 64);
  ASSERT_EQ(token.size(), 64u);
  Services::Configure({});  // the store closes: everything it holds is on disk

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    if (e.is_regular_file()) files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  bool sawStore = false;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const std::string bytes = ReadFile(f);
    EXPECT_EQ(bytes.find(password), std::string::npos);
    if (f.filename() == LocalBackend::kFileName) {
      sawStore = true;
      EXPECT_EQ(bytes.find(token), std::string::npos);
      EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    } else {
      // Only the device's own cache may keep the token.
      EXPECT_EQ(f.filename(), TokenCache::kFileName);
    }
  }
  EXPECT_TRUE(sawStore);
  for (const auto& entry : h_.log().Entries()) {
    EXPECT_EQ(entry.text.find(password), std::string::npos) << entry.text;
    EXPECT_EQ(entry.text.find(token), std::string::npos) << entry.text;
  }
}

TEST_F(CloudLocal, AStoreThatCannotBeOpenedFailsInitializationAndKeepsTheFile) {
  { std::ofstream(dir_ / LocalBackend::kFileName) << "somebody's notes, not a store"; }
  Task<void> init = Core::Instance().Initialize();
  Await(init);
  try {
    std::rethrow_exception(init.Exception());
  } catch (const AuthenticationError&) {
    ADD_FAILURE() << "reported as an authentication error";
  } catch (const RequestFailed& e) {
    EXPECT_EQ(e.code(), ErrorCode::kServiceUnavailable);
  }
  EXPECT_EQ(Core::Instance().State(), ServicesState::Uninitialized);
  EXPECT_TRUE(h_.log().Contains(engine::LogLevel::Error, (dir_ / LocalBackend::kFileName).string()));
  EXPECT_EQ(ReadFile(dir_ / LocalBackend::kFileName), "somebody's notes, not a store");
}

}  // namespace
