/*
 * Decides at most once per run, from the stored launch count and rated flag, whether the rate
 * prompt appears.
 */
#include "services/social/RateMessageControl.hpp"

#include "base/StoredKeys.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void RateMessageControl::CheckRateLoad() {
    if (GameIsRated()) return;
    // Static, so a scene loaded again in the same run is not counted twice.
    if (Shown) return;
    // Read before this start is added: 3 means three earlier starts.
    const int count = GetGameLaunchCount();
    if (count == 3 || count == 10 || count == 20) RateMessage->SetActive(true);
    IncreaseGameLaunchCount();
    Shown = true;
}

void RateMessageControl::SetRatedStatus() { Settings::SetInt(keys::kGameIsRated, 1); }

void RateMessageControl::IncreaseGameLaunchCount() {
    Settings::SetInt(keys::kGameLaunch, Settings::GetInt(keys::kGameLaunch) + 1);
}

bool RateMessageControl::GameIsRated() { return Settings::GetInt(keys::kGameIsRated) == 1; }

int RateMessageControl::GetGameLaunchCount() { return Settings::GetInt(keys::kGameLaunch); }

}  // namespace mirello
