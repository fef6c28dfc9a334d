#pragma once
// The leaderboard browser ("leaderboards"), opened over the main menu: one page of the cloud
// board at a time, rows rebuilt by every read, paging with wrap-around, and a test button
// that adds 10 for the signed-in player. Reads and adds are member coroutines, so a panel
// destroyed by a reload gets no continuation; overlapping reads are allowed and the one that
// completes last decides what is shown.

#include <string>

#include "engine/core/object.h"
#include "engine/routine/task.h"
#include "game/tools/panel.h"

namespace engine {
class RectTransform;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class LeaderboardsPlayerItem;

class LeaderboardsMenu : public Panel {
 public:
  static constexpr std::string_view kTypeName = "LeaderboardsMenu";

  // Below 1 counts as 1.
  int playersPerPage = 25;
  engine::Ref<LeaderboardsPlayerItem> playerItemPrefab;
  engine::Ref<engine::RectTransform> playersContainer;
  engine::Ref<engine::ui::Text> pageText;
  engine::Ref<engine::ui::Button> nextButton;
  engine::Ref<engine::ui::Button> prevButton;
  engine::Ref<engine::ui::Button> closeButton;
  engine::Ref<engine::ui::Button> addScoreButton;
  std::string leaderBoardID;
  // The page shown, from 1.
  int currentPage = 1;
  // The page count of the latest successful read.
  int totalPages = 0;

  void Initialize() override;
  void Open() override;
  void LoadPlayers(int page);
  void NextPage();
  void PrevPage();
  void ClosePanel();
  void AddScore();
  void AddScoreAsync(int score);
  void ClearPlayersList();

 private:
  engine::Task<void> LoadPlayersTask(int page);
  engine::Task<void> AddScoreTask(int score);
  void ShowPaging();
};

}  // namespace game
