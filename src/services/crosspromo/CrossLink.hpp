#pragma once
#include <string>

namespace mirello::Crosspromo {

// One promoted app of the app list.
struct CrossLink {
    std::string AppName;
    std::string BundleName;
    std::string PromoText;
    std::string ButtonText;
    std::string ButtonURL;
    std::string ImageURL;  // the app's icon
};

}  // namespace mirello::Crosspromo
