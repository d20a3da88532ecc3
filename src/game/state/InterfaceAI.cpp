#include "game/state/InterfaceAI.hpp"

#include "platform/core/GameObject.hpp"

namespace mirello {

void InterfaceAI::Start() {
    // Ten rows of two, top to bottom, left icon first.
    for (int row = 0; row < 10; ++row) {
        for (int k = 0; k < 2; ++k) {
            if (GameObject* icon = InterfAITank.Instantiate(PosInterfAI, 0)) InterfaceAIList.emplace_back(icon);
            PosInterfAI.x += kIconStep;
        }
        PosInterfAI.x = 865;
        PosInterfAI.y -= kIconStep;
    }
}

}  // namespace mirello
