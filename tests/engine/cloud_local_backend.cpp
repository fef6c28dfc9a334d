// The local backend's own rules: what it keeps in its file and how it ranks. The rules every
// backend shares are in cloud_contract.cpp.
#include "engine/cloud/local_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/cloud/cloud_error.h"

namespace {

namespace fs = std::filesystem;
using engine::cloud::AuthenticationError;
using engine::cloud::LocalBackend;
using engine::cloud::PasswordHashLimits;
using engine::cloud::RequestFailed;
using engine::cloud::Session;
namespace ErrorCode = engine::cloud::ErrorCode;

constexpr const char* kBoard = "Dravolen_Leaderboard";

// Binary mode keeps the bytes exactly as stored, which the searches and comparisons below rely on.
// A file that can't be opened yields an empty string rather than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own temporary folder with one store file in it. The backend sits behind a
// pointer so that a test can close it, look at the raw file, and open a new one on the same path.
// Calls return their result directly or throw, so nothing has to be awaited.
class CloudLocalBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dravolen-cloud-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the pattern holds
    // the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Reopen();
  }
  void TearDown() override {
    // The backend is closed before its folder is deleted, so the store file is no longer in use
    // when it goes.
    backend_.reset();
    fs::remove_all(dir_);
  }
  // A fresh backend on the same file: what a restart of the game sees.
  void Reopen() {
    // Without this reset, the assignment below would build the new backend while the old one still
    // existed, and only then destroy the old one. In SetUp there is nothing to close yet and it
    // does nothing.
    backend_.reset();
    backend_ = std::make_unique<LocalBackend>(StorePath(), PasswordHashLimits::Minimum());
    backend_->Open();
  }
  fs::path StorePath() const { return dir_ / LocalBackend::kFileName; }
  LocalBackend& backend() { return *backend_; }

  // Players with names "p0", "p1", ... signed in anonymously.
  std::vector<Session> Players(int count) {
    std::vector<Session> out;
    for (int i = 0; i < count; ++i) {
      Session s = backend().CreateAnonymousPlayer();
      // The session was made before the rename, so the name the backend returns is copied in by
      // hand.
      s.playerName = backend().UpdatePlayerName(s.token, "p" + std::to_string(i));
      out.push_back(s);
    }
    return out;
  }

  fs::path dir_;
  std::unique_ptr<LocalBackend> backend_;
};

TEST_F(CloudLocalBackend, PasswordsAreKeptAsArgon2idHashesOnly) {
  const std::string password = "Zq7#Tangerine!Lamp";
  Session s = backend().SignUp("mira", password);
  backend_.reset();  // everything on disk

  const std::string bytes = ReadFile(StorePath());
  // This also proves that the file was really read: on an empty string the two searches below
  // would pass without checking anything.
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
  EXPECT_EQ(bytes.find(password), std::string::npos);
  // The token is not in the file as plain text, yet it must still resume the session after the
  // reopen below.
  EXPECT_EQ(bytes.find(s.token), std::string::npos);
  // The file holds password hashes: its user alone may read it.
  struct stat st {};
  ASSERT_EQ(stat(StorePath().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Reopen();
  EXPECT_EQ(backend().SignInWithPassword("mira", password).playerId, s.playerId);
  EXPECT_EQ(backend().ResumeSession(s.token).playerId, s.playerId);
}

TEST_F(CloudLocalBackend, TokensAre256RandomBitsAndEndedSessionsStopWorking) {
  Session a = backend().CreateAnonymousPlayer();
  Session b = backend().CreateAnonymousPlayer();
  EXPECT_EQ(a.token.size(), 64u);  // 32 bytes in hex
  EXPECT_NE(a.token, b.token);
  EXPECT_NE(a.playerId, b.playerId);
  backend().EndSession(a.token);
  try {
    backend().ResumeSession(a.token);
    FAIL() << "an ended session signed in";
  } catch (const AuthenticationError& e) {
    EXPECT_EQ(e.code(), ErrorCode::kInvalidSessionToken);
  }
  EXPECT_EQ(backend().ResumeSession(b.token).playerId, b.playerId);
}

TEST_F(CloudLocalBackend, UserNamesAreUniqueIgnoringCaseAndSurviveARestart) {
  Session s = backend().SignUp("  Mira.Cruz ", "Secret#123abc");
  Reopen();
  try {
    // The password differs too, so only the name can cause the refusal, and after the reopen that
    // name can only come from the file.
    backend().SignUp("mira.CRUZ", "Other#456defg");
    FAIL() << "a name differing only in case was taken twice";
  } catch (const AuthenticationError& e) {
    EXPECT_EQ(e.code(), ErrorCode::kUserNameTaken);
  }
  EXPECT_EQ(backend().SignInWithPassword("MIRA.cruz", "Secret#123abc").playerId, s.playerId);
}

TEST_F(CloudLocalBackend, ABoardKeepsEachPlayersBestScoreAndRanksTiesByEarlierSubmission) {
  std::vector<Session> p = Players(4);
  backend().AddPlayerScore(p[0].token, kBoard, 500);
  backend().AddPlayerScore(p[1].token, kBoard, 900);
  backend().AddPlayerScore(p[2].token, kBoard, 500);  // ties p0, submitted later
  backend().AddPlayerScore(p[3].token, kBoard, 100);

  // A lower score changes nothing; an equal one keeps the earlier place.
  auto e = backend().AddPlayerScore(p[1].token, kBoard, 300);
  // The returned entry describes the kept best, not the submission: 300 was sent, 900 comes back.
  EXPECT_EQ(e.score, 900);
  EXPECT_EQ(e.rank, 0);
  e = backend().AddPlayerScore(p[0].token, kBoard, 500);
  EXPECT_EQ(e.rank, 1);
  // p3 beats the tie and goes above both.
  e = backend().AddPlayerScore(p[3].token, kBoard, 700);
  // The order is now 900, 700, 500, 500, which pushes p0 to rank 2 and p2 to rank 3.
  EXPECT_EQ(e.rank, 1);
  EXPECT_EQ(e.score, 700);

  auto page = backend().GetScores(p[0].token, kBoard, 0, 10);
  EXPECT_EQ(page.total, 4);
  // Stops the test on a wrong size, because the loop below indexes four entries.
  ASSERT_EQ(page.entries.size(), 4u);
  const char* order[] = {"p1", "p3", "p0", "p2"};
  const double scores[] = {900, 700, 500, 500};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(page.entries[i].playerName, order[i]);
    EXPECT_EQ(page.entries[i].rank, i);
    EXPECT_EQ(page.entries[i].score, scores[i]);
  }

  // A second submission of the tie by p2 does not move it above p0, even after a restart.
  Reopen();
  e = backend().AddPlayerScore(p[2].token, kBoard, 500);
  EXPECT_EQ(e.rank, 3);
  // Another board is another table of bests.
  e = backend().AddPlayerScore(p[2].token, "other", 1);
  // p2's 500 on the first board plays no part here: its 1 is the only score, so it ranks first.
  EXPECT_EQ(e.rank, 0);
  EXPECT_EQ(backend().GetScores(p[2].token, "other", 0, 10).total, 1);
}

TEST_F(CloudLocalBackend, PagesCarryRanksFromTheOffsetAndPastTheEndAreEmpty) {
  std::vector<Session> p = Players(5);
  // The scores are 10.5, 21, 31.5, 42 and 52.5, so rank runs against index: p4 is rank 0 and p0 is
  // rank 4. All are exact in a double, so they can be compared for equality.
  for (int i = 0; i < 5; ++i) backend().AddPlayerScore(p[i].token, kBoard, 10.5 * (i + 1));

  // Skips 52.5 and 42, leaving p2 with 31.5 at rank 2 and p1 with 21 at rank 3.
  auto page = backend().GetScores(p[0].token, kBoard, 2, 2);
  EXPECT_EQ(page.offset, 2);
  EXPECT_EQ(page.limit, 2);
  EXPECT_EQ(page.total, 5);
  ASSERT_EQ(page.entries.size(), 2u);
  EXPECT_EQ(page.entries[0].rank, 2);
  EXPECT_EQ(page.entries[0].score, 31.5);
  EXPECT_EQ(page.entries[1].playerId, p[1].playerId);

  // Only one of the five entries lies at or after offset 4, so the page comes back short instead
  // of being refused.
  page = backend().GetScores(p[0].token, kBoard, 4, 2);
  ASSERT_EQ(page.entries.size(), 1u);
  EXPECT_EQ(page.entries[0].rank, 4);

  page = backend().GetScores(p[0].token, kBoard, 25, 25);
  EXPECT_TRUE(page.entries.empty());
  EXPECT_EQ(page.total, 5);
  EXPECT_EQ(page.offset, 25);
}

TEST_F(CloudLocalBackend, EntriesShowTheCurrentDisplayName) {
  std::vector<Session> p = Players(1);
  backend().AddPlayerScore(p[0].token, kBoard, 42);
  // Renaming after the score was submitted shows that an entry does not freeze the name it was
  // submitted under.
  backend().UpdatePlayerName(p[0].token, "Renamed");
  EXPECT_EQ(backend().GetScores(p[0].token, kBoard, 0, 1).entries.at(0).playerName, "Renamed");
}

TEST_F(CloudLocalBackend, RefusesBadScoresPagesAndBoards) {
  Session s = backend().CreateAnonymousPlayer();
  // Handlers are tried in order, so an AuthenticationError is reported as a failure before the
  // RequestFailed handler could accept it by its code.
  auto expectRefused = [](auto call) {
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const AuthenticationError&) {
      ADD_FAILURE() << "an argument refused as an authentication error";
    } catch (const RequestFailed& e) {
      EXPECT_EQ(e.code(), ErrorCode::kInvalidArgument);
    }
  };
  expectRefused([&] { backend().AddPlayerScore(s.token, kBoard, std::numeric_limits<double>::quiet_NaN()); });
  expectRefused([&] { backend().AddPlayerScore(s.token, kBoard, std::numeric_limits<double>::infinity()); });
  expectRefused([&] { backend().AddPlayerScore(s.token, "", 1); });
  expectRefused([&] { backend().GetScores(s.token, kBoard, -1, 5); });
  expectRefused([&] { backend().GetScores(s.token, kBoard, 0, 0); });
  // None of the refused calls left a score behind, and a board without scores gives a page with
  // total 0, not an error.
  EXPECT_EQ(backend().GetScores(s.token, kBoard, 0, 5).total, 0);
}

TEST_F(CloudLocalBackend, AFileOfAnotherKindIsRefusedAndLeftAlone) {
  backend_.reset();
  const fs::path other = dir_ / "other.db";
  { std::ofstream(other) << "not a database, but somebody's data"; }
  LocalBackend b(other, PasswordHashLimits::Minimum());
  // Opening must fail without writing to the file first, since the next check compares its whole
  // content.
  EXPECT_THROW(b.Open(), RequestFailed);
  EXPECT_EQ(ReadFile(other), "not a database, but somebody's data");
}

}  // namespace
