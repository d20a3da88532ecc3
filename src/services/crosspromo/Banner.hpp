#pragma once
#include <string>

namespace mirello::Crosspromo {

// The large banner of the app list.
struct Banner {
    std::string ButtonURL;   // opened on a tap
    std::string ImageURL;    // the banner picture
    std::string BundleName;  // package id of the promoted app
};

}  // namespace mirello::Crosspromo
