/*
 * Makes curl easy handles that all carry the same kinds of limits, for other code to add its
 * callbacks to and run, starting curl itself before the first one.
 */
#include "platform/net/CurlTransfer.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace mirello {
namespace {

constexpr double kShortestTimeout = 0.001;  // curl reads a timeout of 0 as none at all
constexpr double kLongestTimeout = 600;

}  // namespace

void EnsureCurl() {
    static std::once_flag once;
    // A second thread that arrives during the start waits here until it is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void* NewTransfer(const TransferRules& rules, char* errorText) {
    EnsureCurl();
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_URL, rules.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // curl keeps this pointer, so the buffer must live as long as the handle.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, rules.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(rules.maxRedirects, 0)));
    // Infinity and NaN become 600 s, since clamp cannot order a NaN; 0 becomes 1 ms.
    const double seconds = std::isfinite(rules.timeoutSeconds)
                               ? std::clamp(rules.timeoutSeconds, kShortestTimeout, kLongestTimeout)
                               : kLongestTimeout;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::lround(seconds * 1000)));
    // A size above LLONG_MAX would turn negative in curl_off_t. curl takes 0 as no limit, so a
    // caller that wants no body at all has to count the bytes itself.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<size_t>(rules.maxBodyBytes, LLONG_MAX)));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mirello");
    return e;
}

}  // namespace mirello
