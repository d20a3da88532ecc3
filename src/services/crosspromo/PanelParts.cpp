/*
 * Small helpers shared by the panels: setting a label, wrapping text and opening a link. A missing
 * label is passed over silently, while a link that does not open leaves a warning in the log.
 */
#include "services/crosspromo/PanelParts.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/ui/Text.hpp"

namespace mirello::Crosspromo {

void SetLabel(GameObject* holder, const std::string& text) {
    if (!holder) return;
    if (auto* label = holder->GetComponent<Text>()) label->text = text;
}

// Greedy wrapping by words. With 9 columns, "Hello big world" gives "Hello big" (5 + 1 + 3 = 9
// fits) and then "world" on its own line. Line breaks in the text are kept and restart the count.
std::string Wrapped(const std::string& text, size_t columns) {
    std::string out;
    size_t lineLength = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find_first_of(" \n", at);
        const size_t end = space == std::string::npos ? text.size() : space;
        const std::string word = text.substr(at, end - at);
        // Counted in characters, not bytes, so that other scripts wrap alike.
        size_t length = 0;
        // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter
        // counts once.
        for (unsigned char c : word) length += (c & 0xC0) != 0x80;
        if (lineLength > 0 && lineLength + 1 + length > columns) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += length;
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            lineLength = 0;
        }
        // Steps over the separator; after the last word this passes the end and stops the loop.
        at = end + 1;
    }
    return out;
}

void OpenStoreLink(const std::string& url) {
    // The bridge refuses what is no web address and never goes through a shell.
    if (!OsBridge::OpenUrl(url)) Log::Warning("promoted link not opened");
}

}  // namespace mirello::Crosspromo
