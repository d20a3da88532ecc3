#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

// Drops the carried boat and pistol; also when its object first becomes active.
class ResetBonuses : public Component {
public:
    void Start() override;
    void Reset();
};

}  // namespace mirello
