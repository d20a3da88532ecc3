#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/net/WebClient.hpp"

namespace mirello {

// When it starts: fixes the app's frame rate at 60 and sends the one usage report of its life,
// the package id and this device's id, to the analytics server.
class OrvaneAnalytics : public Component {
public:
    static constexpr const char* kPath = "/Analytics/user";

    void Start() override;

    // The analytics server, "http://host:port": MIRELLO_ANALYTICS_SERVER when it is a web address,
    // else the build's default.
    static std::string Server();

private:
    WebHandle request_;
    bool answered_ = false;
    bool succeeded_ = false;
    Routine PushInformation();
};

}  // namespace mirello
