// The language table reader on any bytes: it must never crash, and what it gives must hold
// together: a text that is not XML gives no entries and one problem; a table gives each name once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "localisation/Localisation.hpp"

namespace {
void Require(bool holds, int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "requirement at line %d of %s does not hold\n", line, __FILE__);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mirello::LanguageTable table = mirello::ReadLanguageTable(text);
    if (!table.parsed) {
        Require(table.strings.empty());
        Require(table.problems.size() == 1);
        return 0;
    }
    // Nothing in a table can make an entry longer than the table itself.
    for (const auto& [name, entry] : table.strings) Require(name.size() <= size && entry.size() <= size);
    // Reading is a pure function of the text.
    mirello::LanguageTable again = mirello::ReadLanguageTable(text);
    Require(again.strings == table.strings && again.problems == table.problems);
    return 0;
}
