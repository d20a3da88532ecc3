#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace mirello {

// What the game asks of the operating system, answered for a Linux desktop. Main thread only,
// except where said.
class OsBridge {
public:
    // Opens a web address in the desktop's browser: `xdg-open` is started with the address as its
    // one argument, never through a shell. Only http:// and https:// addresses with a host and no
    // spaces or control bytes are opened; anything else is refused with a warning. A store link is
    // turned into its web page by the caller. False when refused or when `xdg-open` cannot start.
    static bool OpenUrl(std::string_view url);

    // While set, OpenUrl hands each accepted address to the hook instead of starting a program
    // (tests, headless runs). An empty hook starts programs again.
    using OpenHook = std::function<void(const std::string& url)>;
    static void SetOpenHook(OpenHook hook);

    // The user's language as an English name ("Russian", "Belarusian", "Chinese", "English"...),
    // from the first of LC_ALL, LC_MESSAGES and LANG that is set, after the first named language
    // of LANGUAGE's list ("uk:ru") as gettext takes it; "Unknown" for the C or POSIX locale (which
    // LANGUAGE does not override), an unset one and a language without a name here.
    static std::string SystemLanguage();
    // The same for one locale text such as "ru_RU.UTF-8" or "be_BY@latin".
    static std::string LanguageName(std::string_view locale);

    // An identifier of this machine for this game: 32 lower-case hex digits derived from
    // /etc/machine-id (else /var/lib/dbus/machine-id) by a keyed hash, so the machine's own id is
    // never given out. Empty when no machine id can be read.
    static std::string DeviceId();
    // The same from a given machine-id file; empty unless it holds 32 hex digits.
    static std::string DeviceIdFrom(const std::filesystem::path& machineIdFile);

    // The clipboard's text (SDL's clipboard when the video system runs, else one kept in the
    // process). Empty when there is none.
    static std::string ClipboardText();
    static bool SetClipboardText(std::string_view text);

    // The user's pictures folder: XDG_PICTURES_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME, else
    // ~/.config), else ~/Pictures. Not created here.
    static std::filesystem::path PicturesFolder();

    // Hands a file the game saved for the player to them: on a desktop it already is in their
    // folder; in a browser tab it is offered as a download. False when it could not be.
    static bool OfferFile(const std::filesystem::path& file);

    // A desktop has no vibration motor: a debug line, and a rumble on any open gamepad.
    static void Vibrate(int milliseconds = 400);

    // Ends the app at the end of the current frame, as closing its window does.
    static void Quit();

    // The link the app was installed through. A desktop install has none: empty, unless the stored
    // setting kInstallReferrerKey gives one.
    static constexpr const char* kInstallReferrerKey = "InstallReferrer";
    static std::string InstallReferrer();

    // Whether another app with this package id is installed and launchable. A desktop has no such
    // packages, so always false (logged at debug level), unless a hook answers.
    static bool IsAppInstalled(std::string_view packageId);
    // While set, IsAppInstalled asks the hook (tests); an empty hook goes back to "none".
    using InstalledHook = std::function<bool(std::string_view packageId)>;
    static void SetInstalledHook(InstalledHook hook);

    // No hooks and an empty clipboard of the process's own, as in a fresh process (ProcessState's
    // reset).
    static void ResetForTests();
};

}  // namespace mirello
