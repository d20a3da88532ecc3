#include "platform/core/Printable.hpp"

#include <cstdint>

namespace mirello {
namespace {
// Length of the UTF-8 sequence at `at` that stands for a printable character; 0 for anything
// else: a stray byte, an overlong form, a surrogate, a C1 control (terminals may obey those) or
// an invisible byte-order mark.
size_t PrintableSequence(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
    const size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    uint32_t code = c & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code >= 0xA0 && code != 0xFEFF ? length : 0;
}
}  // namespace

std::string Printable(std::string_view text, size_t limit) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        std::string piece;
        if (size_t n = PrintableSequence(text, i)) {
            piece = text.substr(i, n);
            i += n;
        } else {
            const auto c = static_cast<unsigned char>(text[i++]);
            piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
        }
        if (out.size() + piece.size() > limit) return out + "...";
        out += piece;
    }
    return out;
}

}  // namespace mirello
