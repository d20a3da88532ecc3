/*
 * Copies the chosen world's three labels into the texts at start, or leaves them alone if there
 * are none.
 */
#include "ui/worlds/WorldChoosen.hpp"

#include "game/state/GameLevelProgress.hpp"
#include "platform/ui/Text.hpp"
#include "ui/worlds/WorldLabels.hpp"

namespace mirello {

void WorldChoosen::Start() {
    auto labels = WorldLabels(GameLevelProgress::currWorld);
    if (!labels) return;
    fstC->text = (*labels)[0];
    sndC->text = (*labels)[1];
    trdC->text = (*labels)[2];
}

}  // namespace mirello
