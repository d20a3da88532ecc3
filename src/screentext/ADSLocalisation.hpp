#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Text;

// The extra-life offer's three labels.
struct ADSLocalisationLinks {
    Text* adsYesBtn = nullptr;
    Text* adsNoBtn = nullptr;
    Text* adsMenu = nullptr;

    void Require(LinkCheck& check) const {
        check("adsYesBtn", adsYesBtn);
        check("adsNoBtn", adsNoBtn);
        check("adsMenu", adsMenu);
    }
};

// The offer of an extra life for a rewarded advert: its question and answers, written once when
// the offer first comes on. A label the scene has not set is passed over.
class ADSLocalisation : public Linked<Component, ADSLocalisationLinks> {
public:
    void Start() override;
};

}  // namespace mirello
