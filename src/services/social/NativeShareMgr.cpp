#include "services/social/NativeShareMgr.hpp"

#include <ctime>
#include <system_error>

#include "base/StoredKeys.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/storage/Settings.hpp"
#include "services/social/ToastMgr.hpp"

namespace mirello {
namespace fs = std::filesystem;

namespace {
std::string Boast(bool sentence) {
    const std::string score = std::to_string(Settings::GetInt(keys::kHiScore));
    if (sentence) return " Hi all,I just complete Mirello 2018 game and my highest score is " + score + ".";
    return "Hi all,I just complete Mirello 2018 game and my highest score is " + score;
}
}  // namespace

void NativeShareMgr::ShareScreenShot() {
    std::string text = Boast(false);
    textShare = text;
    ShareScreenshotWithText(text, subject, "");
}

void NativeShareMgr::ShareLink() { textShare = Boast(true); }

void NativeShareMgr::ShareScreenshotWithText(const std::string& text, const std::string& subject,
                                             const std::string& /*url*/) {
    const std::string path = (Application::persistentDataPath() / ScreenshotName).string();
    std::error_code ec;
    // A screenshot left from an earlier share would end the wait at once, and the old picture
    // would be shared.
    if (fs::exists(path, ec)) fs::remove(path, ec);
    // Both routines run on after this call returns, so they take their strings by value; a
    // reference to path would dangle.
    StartRoutine(CaptureScreen(path));
    StartRoutine(ShareWhenWritten(text, path, subject));
}

// The screen as it stands once the frame is drawn.
Routine NativeShareMgr::CaptureScreen(std::string path) {
    co_await WaitForEndOfFrame{};
    Engine& engine = Engine::Current();
    const Result<void> shot = engine.screenshot ? engine.screenshot(path) : Fail("nothing draws the screen");
    if (!shot) Log::Warning("share: no screenshot: " + shot.error());
}

Routine NativeShareMgr::ShareWhenWritten(std::string text, std::string path, std::string subject) {
    std::error_code ec;
    while (!fs::exists(path, ec)) co_await WaitForSeconds{0.05f};
    Share(text, path, "", subject);
}

fs::path NativeShareMgr::SharedPicturePath() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    // Named for when it was taken, so each share keeps the ones before; two in one second get a number.
    const fs::path folder = OsBridge::PicturesFolder();
    const std::string name = std::string("Mirello screenshot ") + stamp;
    fs::path path = folder / (name + ".png");
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(path, ec)) && n < 1000; ++n)
        path = folder / (name + " (" + std::to_string(n) + ").png");
    return path;
}

void NativeShareMgr::Share(const std::string& shareText, const std::string& imagePath, const std::string& /*url*/,
                           const std::string& /*subject*/) {
    const fs::path target = SharedPicturePath();
    std::error_code ec;
    // No home to find the pictures folder in: nowhere to save to.
    const bool folder = target.is_absolute();
    if (folder) fs::create_directories(target.parent_path(), ec);
    // Copied beside the target, then renamed over it: a picture viewer never sees half a file,
    // and a link or folder standing at the target is not followed.
    fs::path part = target;
    part += ".part";
    if (folder) fs::remove(part, ec);
    bool saved = folder && fs::copy_file(imagePath, part, fs::copy_options::overwrite_existing, ec);
    if (saved && (fs::is_symlink(target, ec) || fs::is_directory(target, ec))) saved = false;
    if (saved) {
        fs::rename(part, target, ec);
        saved = !ec && OsBridge::OfferFile(target);
    }
    if (!saved) {
        if (folder) fs::remove(part, ec);
        Log::Warning("share: the picture cannot be saved to " + target.string());
    }
    OsBridge::SetClipboardText(shareText);
    ToastMgr::Instance()->Show(saved ? "Picture saved to " + target.string() + ", text copied"
                                     : "Text copied; the picture could not be saved");
}

void NativeShareMgr::Share(const std::string& url, const std::string& /*subject*/) {
    OsBridge::SetClipboardText(url);
    ToastMgr::Instance()->Show("Text copied");
}

}  // namespace mirello
