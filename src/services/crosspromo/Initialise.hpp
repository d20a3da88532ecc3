#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello::Crosspromo {

// Fills Main from the scene's settings when it is created, before any panel starts.
class Initialise : public Component {
public:
    bool crossPromoEnabled = false;
    bool debugOn = false;
    std::string androidBundleId;
    std::string iosBundleId;
    bool facebookButton = true;
    std::string facebookLink;
    bool twitterButton = true;
    std::string twitterLink;

    void Awake() override;
};

}  // namespace mirello::Crosspromo
