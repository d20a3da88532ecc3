#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// The offer of an extra life for a rewarded advert: its question and answers, written once when
// the offer first comes on. A label the scene has not set is passed over.
class ADSLocalisation : public Component {
public:
    Text* adsYesBtn = nullptr;
    Text* adsNoBtn = nullptr;
    Text* adsMenu = nullptr;

    void Start() override;
};

}  // namespace mirello
