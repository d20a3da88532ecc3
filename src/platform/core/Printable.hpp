#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mirello {

// `text` fit to quote in a one-line message (script errors, refused paths; the log's terminal lines
// go through it too): control bytes, DEL and bytes that are not UTF-8
// become \xNN, and the quote stops near `limit` bytes with "..." where it was cut.
std::string Printable(std::string_view text, size_t limit = 80);

}  // namespace mirello
