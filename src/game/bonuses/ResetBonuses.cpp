/*
 * Writes 0 to the stored boat and pistol settings, once at Start and again whenever Reset is
 * called.
 */
#include "game/bonuses/ResetBonuses.hpp"

#include "base/StoredKeys.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello {

void ResetBonuses::Start() { Reset(); }

void ResetBonuses::Reset() {
    Settings::SetInt(keys::kKorablik, 0);
    Settings::SetInt(keys::kPistolet, 0);
}

}  // namespace mirello
