#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

// One level number's roster: enemy i of the level is built from tankTemplates[i].
class LevelData : public Component {
public:
    std::vector<const Template*> tankTemplates;
};

}  // namespace mirello
