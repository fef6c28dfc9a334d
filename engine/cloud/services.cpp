#include "engine/cloud/services.h"

#include "engine/data/register.h"
#include "engine/core/world.h"

namespace engine::cloud {

namespace {

// After input (order -100): a notification handler sees the frame's input. Before async
// continuations (order 100), so answers always come before this frame's resumed code.
constexpr int kAnswerOrder = 50;

std::unique_ptr<Services>& Slot() {
  static std::unique_ptr<Services> services;
  return services;
}

std::unique_ptr<Backend> MakeBackend(const Settings& s) {
  if (s.makeBackend) return s.makeBackend(s);
  return std::make_unique<LocalBackend>(s.dataDir.empty() ? std::filesystem::path() : s.dataDir / LocalBackend::kFileName,
                                        s.hashLimits);
}

}  // namespace

Services::Services(Settings settings)
    : settings_(std::move(settings)),
      backend_(MakeBackend(settings_)),
      tokenCache_(settings_.dataDir.empty() ? std::filesystem::path() : settings_.dataDir / TokenCache::kFileName),
      faults_(*this),
      core_(*this),
      authentication_(*this),
      leaderboards_(*this) {}

Services::~Services() = default;

Services& Services::Get() {
  auto& slot = Slot();
  if (!slot) slot.reset(new Services(Settings{}));
  return *slot;
}

void Services::Configure(Settings settings) {
  auto& slot = Slot();
  slot.reset();  // the old store closes before the new one opens the same file
  slot.reset(new Services(std::move(settings)));
}

void Services::AnswerDueCalls() {
  if (auto& slot = Slot()) slot->calls_.AnswerDue();
}

Core& Core::Instance() { return Services::Get().core(); }
Authentication& Authentication::Instance() { return Services::Get().authentication(); }
Leaderboards& Leaderboards::Instance() { return Services::Get().leaderboards(); }

}  // namespace engine::cloud

ENGINE_REGISTER(CloudServices) {
  engine::World::AddInstaller([](engine::World& w) {
    w.AddPhaseHook(engine::FramePhase::PlatformEvents, [] { engine::cloud::Services::AnswerDueCalls(); },
                   engine::cloud::kAnswerOrder);
  });
}
