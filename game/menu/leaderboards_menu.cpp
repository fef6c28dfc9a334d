/*
 * Shows a cloud leaderboard one page at a time and can post a score to it. Opening, paging and a
 * posted score all go through LoadPlayers, which starts a coroutine that fetches the page,
 * rebuilds the rows and then sets the paging controls. currentPage and totalPages change only
 * after a successful read, apart from the reset in Open, so a failed request leaves the last good
 * page in place.
 */
#include "game/menu/leaderboards_menu.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/cloud/leaderboards.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/leaderboards_player_item.h"

namespace game {

void LeaderboardsMenu::Initialize() {
  if (IsInitialized()) return;
  // Rows the scene left under the container go.
  ClearPlayersList();
  closeButton->onClick.AddListener(this, &LeaderboardsMenu::ClosePanel);
  nextButton->onClick.AddListener(this, &LeaderboardsMenu::NextPage);
  prevButton->onClick.AddListener(this, &LeaderboardsMenu::PrevPage);
  addScoreButton->onClick.AddListener(this, &LeaderboardsMenu::AddScore);
  Panel::Initialize();
}

// Resets the paging state before the first read. If that read fails, the label shows "1/0" and
// both paging buttons stay off.
void LeaderboardsMenu::Open() {
  pageText->SetText("-");
  nextButton->SetInteractable(false);
  prevButton->SetInteractable(false);
  Panel::Open();
  ClearPlayersList();
  currentPage = 1;
  totalPages = 0;
  LoadPlayers(1);
}

// Starts the read and does not hand back its task, so callers cannot wait for the rows.
void LeaderboardsMenu::LoadPlayers(int page) {
  engine::RunAsync(*this, [this, page] { return LoadPlayersTask(page); });
}

engine::Task<void> LeaderboardsMenu::LoadPlayersTask(int page) {
  // Off while the request runs, so the buttons cannot ask for another page; ShowPaging decides
  // afterwards which come back.
  nextButton->SetInteractable(false);
  prevButton->SetInteractable(false);
  // A page of no players could never be read, and the page count would divide by zero.
  const int perPage = std::max(1, playersPerPage);
  try {
    engine::cloud::ScoresPage result =
        co_await engine::cloud::Leaderboards::Instance().GetScoresAsync(leaderBoardID, perPage * (page - 1), perPage);
    // Cleared only once the answer is here, so the old rows stay visible during the wait and
    // survive a failed request.
    ClearPlayersList();
    for (const engine::cloud::LeaderboardEntry& entry : result.entries) {
      engine::SceneObject* row = engine::Instantiate(playerItemPrefab->gameObject(), &playersContainer->gameObject());
      engine::Required(row->GetComponent<LeaderboardsPlayerItem>()).Initialize(entry);
    }
    // The page count follows the limit the service reports, and falls back to the requested size
    // if that is zero or less.
    const int limit = result.limit > 0 ? result.limit : perPage;
    // Rounds up so a part-filled last page counts: 25 players at 10 per page give 3. Without the
    // casts, integer division would give 2.
    totalPages = static_cast<int>(std::ceil(static_cast<float>(result.total) / static_cast<float>(limit)));
    currentPage = page;
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  }
  // Outside the try block, so the buttons are set again after a failure too, from the unchanged
  // page numbers.
  ShowPaging();
}

void LeaderboardsMenu::ShowPaging() {
  pageText->SetText(engine::text::ToString(currentPage) + "/" + engine::text::ToString(totalPages));
  // On page 1 of 3 only "next" works, on page 3 only "previous", and with a single page neither.
  nextButton->SetInteractable(currentPage < totalPages && totalPages > 1);
  prevButton->SetInteractable(currentPage > 1 && totalPages > 1);
}

// Wraps past the end: from page 3 of 3 it asks for page 1. The button is off there, so the wrap
// matters to other callers of this registered method.
void LeaderboardsMenu::NextPage() { LoadPlayers(currentPage + 1 > totalPages ? 1 : currentPage + 1); }

void LeaderboardsMenu::PrevPage() { LoadPlayers(currentPage <= 1 ? totalPages : currentPage - 1); }

void LeaderboardsMenu::ClosePanel() { Close(); }

void LeaderboardsMenu::AddScore() { AddScoreAsync(10); }

void LeaderboardsMenu::AddScoreAsync(int score) {
  engine::RunAsync(*this, [this, score] { return AddScoreTask(score); });
}

engine::Task<void> LeaderboardsMenu::AddScoreTask(int score) {
  // Off until the request ends, so a second click cannot post the score twice.
  addScoreButton->SetInteractable(false);
  try {
    co_await engine::cloud::Leaderboards::Instance().AddPlayerScoreAsync(leaderBoardID, static_cast<double>(score));
    // Reached only if the post succeeded; it reads the current page again so a changed ranking
    // shows.
    LoadPlayers(currentPage);
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  }
  // After the catch, so the button comes back whether the post worked or failed. A failure shows
  // only in the log.
  addScoreButton->SetInteractable(true);
}

// Removes just the objects that carry a LeaderboardsPlayerItem; anything else under the container
// stays.
void LeaderboardsMenu::ClearPlayersList() {
  for (LeaderboardsPlayerItem* item : playersContainer->gameObject().GetComponentsInChildren<LeaderboardsPlayerItem>(true)) {
    engine::SceneObject& row = item->gameObject();
    // Rows already switched off are on their way out.
    if (!row.IsActiveSelf()) continue;
    // Off at once: the destroy waits for the end of the frame, and a page must never show
    // two reads' rows together.
    row.SetActive(false);
    engine::Destroy(&row);
  }
}

// currentPage and totalPages are registered too, but Open overwrites whatever values they were
// given.
ENGINE_REGISTER(LeaderboardsMenu) {
  engine::RegisterComponent<LeaderboardsMenu>("LeaderboardsMenu")
      .Base<Panel>()
      .Field("playersPerPage", &LeaderboardsMenu::playersPerPage)
      .Field("playerItemPrefab", &LeaderboardsMenu::playerItemPrefab)
      .Field("playersContainer", &LeaderboardsMenu::playersContainer)
      .Field("pageText", &LeaderboardsMenu::pageText)
      .Field("nextButton", &LeaderboardsMenu::nextButton)
      .Field("prevButton", &LeaderboardsMenu::prevButton)
      .Field("closeButton", &LeaderboardsMenu::closeButton)
      .Field("addScoreButton", &LeaderboardsMenu::addScoreButton)
      .Field("leaderBoardID", &LeaderboardsMenu::leaderBoardID)
      .Field("currentPage", &LeaderboardsMenu::currentPage)
      .Field("totalPages", &LeaderboardsMenu::totalPages)
      .Method("NextPage", &LeaderboardsMenu::NextPage)
      .Method("PrevPage", &LeaderboardsMenu::PrevPage)
      .Method("ClosePanel", &LeaderboardsMenu::ClosePanel)
      .Method("AddScore", &LeaderboardsMenu::AddScore);
}

}  // namespace game
