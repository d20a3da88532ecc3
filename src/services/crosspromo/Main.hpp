#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace mirello {
class GameObject;
}

namespace mirello::Crosspromo {

class Coin;

enum class Platform { iOS = 0, Android = 1, Unknown = 2 };
enum class ReportType {
    PushShow = 0,
    PushTransition = 1,
    AppStart = 2,
    CrosspromoTransition = 3,
    AppInstall = 4,
    BannerTransition = 5
};

std::string_view PlatformName(Platform platform);
std::string_view ReportTypeName(ReportType type);

// The names the server knows languages by; anything else is sent as "Unknown".
std::span<const std::string_view> LanguageNames();

// The client's shared configuration, filled once a run by Initialise.
class Main {
public:
    // Where the server is when MIRELLO_PROMO_SERVER does not say (the promo-server's default).
    static constexpr std::string_view kDefaultServerURL = "http://127.0.0.1:8765/";

    static inline std::string ServerURL;
    static inline std::string bundleId;
    static inline Platform platform = Platform::Android;
    // The device's language as its English name, taken on first use.
    static inline std::string systemLanguage;
    static inline bool ShowedInThisLaunch = false;
    static inline bool enabled = false;
    static inline bool debugOn = false;
    static inline bool facebookButton = false;
    static inline bool twitterButton = false;
    static inline std::string facebookLink;
    static inline std::string twitterLink;
    static inline Ref<GameObject> CrosspromoCanvas;
    static inline Ref<GameObject> CrosslinksVertical;
    static inline Ref<GameObject> CrosslinksHorizontal;
    // Declared for the scenes; nothing sets or reads it.
    static inline Ref<GameObject> PushMessages;
    static inline Ref<Coin> PromoCoin;
    // Window pixels from the top-left corner, y down.
    static inline Vec2 PromoCoinScreenPosition;

    // The first use of the client in a run: the server's address and the device's language.
    static void FirstUse();
    static inline bool firstUsed = false;

    // systemLanguage when the server knows it, else "Unknown".
    static std::string_view LanguageName();

    static void ResetToInitial();
    static Json Dump();
};

}  // namespace mirello::Crosspromo
