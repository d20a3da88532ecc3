#pragma once
#include <cstddef>
#include <string>

namespace mirello {

// What one transfer may do; the same rules for every request the game makes, whoever makes it.
struct TransferRules {
    std::string url;
    int maxRedirects = 0;
    // The whole exchange, redirects included; held between a millisecond and ten minutes.
    double timeoutSeconds = 15;
    // Refused before a byte arrives when the server announces the size.
    size_t maxBodyBytes = 0;
};

// curl's process-wide start, once, whichever service asks first.
void EnsureCurl();
// A new curl easy handle (a CURL*) under the rules: http and https only, redirects too; no signals;
// the user agent; errors written to `errorText` (CURL_ERROR_SIZE bytes, kept by the caller). The
// caller sets its own callbacks and frees the handle. Null when curl cannot make one.
void* NewTransfer(const TransferRules& rules, char* errorText);

}  // namespace mirello
