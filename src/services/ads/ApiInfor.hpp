#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/Result.hpp"

namespace mirello {

enum class MaxAdContentRating { None = 0, G = 1, PG = 2, T = 3, MA = 4 };

// The ads configuration record. It travels as JSON whose member names are the field names; a
// member a text leaves out keeps its initial value.
struct ApiInfor {
    int32_t versionCode = 0;
    std::string BundleId;
    std::string StoreLink;
    bool IsUseBanner = false;
    bool IsUseInterstitial = false;
    bool IsUseReward = false;
    std::string AppName;
    std::string AppId;
    bool snowFall = false;
    std::string BannerId;
    std::string InterstitialId;
    std::string RewardId;
    std::string AltNetworkId;
    int32_t InterstitialInterval = 120;
    int32_t NumTryLoad = 0;
    std::vector<std::string> TestDevices;
    std::vector<std::string> KeyWords;
    ::mirello::MaxAdContentRating MaxAdContentRating = ::mirello::MaxAdContentRating::None;

    Json ToJson() const;
    // Members of the wrong type keep their initial values too (one warning line names them).
    static ApiInfor FromJson(const Json& j);
    // The reason there is none when the text is not a JSON object.
    static Result<ApiInfor> Parse(const std::string& text);
};

// "G", "PG", "T", "MA"; empty for None.
const char* RatingName(MaxAdContentRating rating);

}  // namespace mirello
