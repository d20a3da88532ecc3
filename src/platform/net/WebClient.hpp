#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/RuntimeTexture.hpp"

namespace mirello {

// Why a request did not give a usable answer.
enum class WebFailure {
    None,
    BadUrl,      // not an http:// or https:// address (also a redirect that leads to one)
    Timeout,     // no whole answer within the request's time
    TooLarge,    // the body (or its headers) went over the request's limit
    HttpError,   // the server answered with a status of 400 or more; the body is kept
    Network,     // no connection, TLS failure, broken transfer and the like
    BadContent,  // the answer came but is not what was asked for (a picture that does not decode)
};

struct WebRequest {
    enum class Method { Get, PostForm };
    Method method = Method::Get;
    std::string url;
    // Sent URL-encoded as the body of a form POST, in this order.
    std::vector<std::pair<std::string, std::string>> form;
    // The whole exchange, redirects included.
    double timeoutSeconds = 15;
    size_t maxBodyBytes = 4u << 20;
    int maxRedirects = 5;

    static WebRequest Get(std::string url) { return {Method::Get, std::move(url), {}}; }
    static WebRequest PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields) {
        return {Method::PostForm, std::move(url), std::move(fields)};
    }
};

struct WebResponse {
    WebFailure failure = WebFailure::None;
    // 0 when no answer came.
    long status = 0;
    // Empty on success; otherwise a developer's line about what went wrong.
    std::string error;
    std::string body;
    // The headers of the last answer (after redirects), names in lower case, in arrival order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The address that answered, after redirects.
    std::string finalUrl;

    bool ok() const { return failure == WebFailure::None; }
    // The first header of that name (any case); empty when there is none.
    std::string Header(std::string_view name) const;
};

class WebClient;

// A request on its way. Its callback runs on the main thread, at the start of a frame, at most
// once; answers that have come by then are taken in the order their requests were made
// (WorkerAnswers). Destroying or reassigning the handle cancels the request: keep it as a member of the object
// that asked, and the callback can never run on that object once it is gone.
class WebHandle {
public:
    WebHandle() = default;
    WebHandle(WebHandle&&) noexcept = default;
    WebHandle& operator=(WebHandle&& other) noexcept;
    WebHandle(const WebHandle&) = delete;
    WebHandle& operator=(const WebHandle&) = delete;
    ~WebHandle() { Cancel(); }

    // Stops the transfer and drops the callback unrun. Main thread only.
    void Cancel();
    // Asked and not yet answered or cancelled.
    bool pending() const;

    struct State;

private:
    friend class WebClient;
    explicit WebHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Web requests on libcurl's multi interface, on a worker thread of the client's own. Only http and
// https are ever spoken, redirects included; every request is bounded in time and body size.
// Answers come back through the main-thread queue.
class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;
    using TextureCallback = std::function<void(const WebResponse&, std::shared_ptr<const RuntimeTexture>)>;

    WebClient();
    // Stops the worker; transfers still running are dropped and their callbacks never run.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The game's client, made on first use.
    static WebClient& Shared();

    // Main thread only. A bad address is answered too (on the next frame), never at once.
    [[nodiscard]] WebHandle Send(WebRequest request, Callback done);
    [[nodiscard]] WebHandle Get(std::string url, Callback done) {
        return Send(WebRequest::Get(std::move(url)), std::move(done));
    }
    [[nodiscard]] WebHandle PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                     Callback done) {
        return Send(WebRequest::PostForm(std::move(url), std::move(fields)), std::move(done));
    }
    // Downloads a PNG, decodes it within the limits (its byte limit is also the transfer's) and runs
    // `filter` over its pixels, all on the worker: the callback gets the finished texture (and an
    // empty body). The texture is null whenever the response is not ok.
    [[nodiscard]] WebHandle GetTexture(std::string url, TextureCallback done, TextureLimits limits = {},
                                       PictureFilter filter = nullptr);

    // Transfers the worker still runs (answers not yet handed to the main-thread queue).
    size_t active() const;

    struct Core;

private:
    struct PictureWork {
        bool wanted = false;
        TextureLimits limits;
        PictureFilter filter = nullptr;
    };
    std::shared_ptr<Core> core_;
    WebHandle Start(WebRequest request, Callback done, TextureCallback textureDone, const PictureWork& picture);
};

// Percent-encodes every byte but letters, digits and "-._~", as a query value or form field needs.
std::string UrlEncode(std::string_view text);
// Whether the address starts with http:// or https:// (any case) and names a host.
bool IsWebUrl(std::string_view url);

}  // namespace mirello
