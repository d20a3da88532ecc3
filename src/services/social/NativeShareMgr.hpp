#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Singleton.hpp"

namespace mirello {

// Shares a screenshot of the game with a boast text. On a desktop there is no share sheet: the
// picture is saved under the user's pictures folder, the text goes to the clipboard, and a toast
// says where the picture went.
class NativeShareMgr : public SingletonComponent<NativeShareMgr> {
public:
    std::string subject;
    std::string textShare;
    std::string ScreenshotName = "screenshot.png";

    void ShareScreenShot();
    void ShareLink();
    void ShareScreenshotWithText(const std::string& text, const std::string& subject, const std::string& url);
    void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
               const std::string& subject);
    void Share(const std::string& url, const std::string& subject);

    // Where the next share puts the picture: the pictures folder, "Mirello screenshot <date> <time>.png",
    // a name no file has yet.
    static std::filesystem::path SharedPicturePath();

private:
    Routine CaptureScreen(std::string path);
    Routine ShareWhenWritten(std::string text, std::string path, std::string subject);
};

}  // namespace mirello
