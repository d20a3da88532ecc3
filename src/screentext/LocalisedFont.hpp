#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "screentext/LocalisedUIText.hpp"

namespace mirello {

// The current language's font for a label whose text a screen's binding writes (a composed text
// such as the big-buttons setting): the font settings of LocalisedUIText without its lookup.
class LocalisedFont : public Component {
public:
    std::vector<::mirello::AdditionalSettingForUIText> AdditionalSettingForUIText;

    void Start() override;
};

}  // namespace mirello
