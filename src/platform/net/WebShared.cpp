// What the web requests do alike on the desktop (curl's worker) and in the page (the browser's
// fetch); each back end has the rest in its own WebClient.cpp.
#include "platform/net/WebClient.hpp"
#include "platform/net/WebText.hpp"

namespace mirello {

WebHandle& WebHandle::operator=(WebHandle&& other) noexcept {
    if (this != &other) {
        Cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

WebClient& WebClient::Shared() {
    static WebClient client;
    return client;
}

WebHandle WebClient::Send(WebRequest request, Callback done) {
    return Start(std::move(request), std::move(done), {}, {});
}

WebHandle WebClient::GetTexture(std::string url, TextureCallback done, TextureLimits limits, PictureFilter filter) {
    WebRequest request = WebRequest::Get(std::move(url));
    request.maxBodyBytes = limits.maxBytes;
    if (!done) done = [](const WebResponse&, std::shared_ptr<const RuntimeTexture>) {};
    return Start(std::move(request), {}, std::move(done), {true, limits, filter});
}

std::string WebResponse::Header(std::string_view name) const {
    for (auto& [n, v] : headers)
        if (webtext::SameName(n, name)) return v;
    return {};
}

}  // namespace mirello
