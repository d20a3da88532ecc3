#pragma once
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace mirello {

// Reads a whole decimal number into a float or double as std::from_chars does: no blanks, no
// sign "+", no hex, nothing after it. The web toolchain's libc++ (clang 14) has no floating-point
// from_chars, so there it reads with strtod in the page's "C" locale.
template <class T>
bool ReadFloating(std::string_view text, T& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.find_first_of("xXpP") != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = static_cast<T>(value);
    return true;
#else
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
#endif
}

}  // namespace mirello
