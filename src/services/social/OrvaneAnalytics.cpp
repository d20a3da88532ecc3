#include "services/social/OrvaneAnalytics.hpp"

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/OsBridge.hpp"

#ifndef MIRELLO_ANALYTICS_SERVER
#define MIRELLO_ANALYTICS_SERVER "http://127.0.0.1:8470"
#endif

namespace mirello {

std::string OrvaneAnalytics::Server() {
    if (const char* server = std::getenv("MIRELLO_ANALYTICS_SERVER"); server && IsWebUrl(server)) {
        std::string s = server;
        while (!s.empty() && s.back() == '/') s.pop_back();
        return s;
    }
    return MIRELLO_ANALYTICS_SERVER;
}

void OrvaneAnalytics::Start() {
    Application::SetTargetFrameRate(60);
    StartRoutine("PushInformation", PushInformation());
}

Routine OrvaneAnalytics::PushInformation() {
    auto answer = std::make_shared<std::optional<WebResponse>>();
    request_ =
        WebClient::Shared().PostForm(Server() + kPath, {{"package", kPackage}, {"DeviceID", OsBridge::DeviceId()}},
                                     [answer](const WebResponse& r) { *answer = r; });
    co_await WaitUntil{[answer] { return answer->has_value(); }};
    // The answer's content is not read; a failure is not retried and writes nothing.
    if ((*answer)->ok()) Log::Debug("Push Done");
}

}  // namespace mirello
