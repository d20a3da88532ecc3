#include "services/social/OrvaneAnalytics.hpp"

#include <cstdlib>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/ServiceConfig.hpp"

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
    answered_ = false;
    request_ = WebClient::Shared().PostForm(
        Server() + kPath, {{"package", ServiceConfig::PackageId()}, {"DeviceID", OsBridge::DeviceId()}},
        [this](const WebResponse& r) {
            answered_ = true;
            succeeded_ = r.ok();
        });
    // The wait holds only `this`: the request and the routine both end with this component.
    co_await WaitUntil{[this] { return answered_; }};
    // The answer's content is not read; a failure is not retried and writes nothing.
    if (succeeded_) Log::Debug("Push Done");
}

}  // namespace mirello
