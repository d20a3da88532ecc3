#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace mirello::page {

// What differs when the game runs in a browser tab. Main thread only (the page has no other).

// Runs `frame` at every animation frame of the browser and never returns to the caller: the
// caller's locals live on for the frames.
[[noreturn]] void RunLoop(std::function<void()> frame);
// No more frames after the current one (the game quit).
void StopLoop();
// Milliseconds on the page's steady clock.
double NowMs();

// The settings store's file lives in the page's memory; its bytes are kept in the browser's
// synchronous storage. Restore puts them back before the store opens; Keep writes them, and is
// done when it returns.
void RestoreFile(const std::filesystem::path& file);
bool KeepFile(const std::filesystem::path& file);

// A new tab at the address (already checked as http or https).
bool OpenInNewTab(std::string_view url);
// The browser's language as a locale ("ru_RU"), from navigator.language.
std::string BrowserLocale();
// The clipboard: written through the browser's clipboard, read as last written or pasted.
void SetClipboard(std::string_view text);
std::string Clipboard();
// Offers a file of the page's memory as a download under the given name.
bool OfferDownload(const std::filesystem::path& file, const std::string& name);

}  // namespace mirello::page
