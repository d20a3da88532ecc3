/*
 * Decides whether a campaign may show on this device, from two stored settings per campaign id:
 * how often it was shown and when last. The time is kept as local text, so writing and reading
 * must use the same locale and form. isPassibleToShow joins both rules and, on a yes, records the
 * showing through markAsShowed.
 */
#include "services/crosspromo/PushCampaign.hpp"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/core/Log.hpp"
#include "platform/core/Printable.hpp"
#include "platform/storage/Settings.hpp"

namespace mirello::Crosspromo {
namespace {
// The user's locale from the environment; the classic one when the environment names none that
// the system has.
std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}
constexpr const char* kGeneralForm = "%x %X";
}  // namespace

std::string PushCampaign::FormatLocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    std::ostringstream out;
    out.imbue(UserLocale());
    out << std::put_time(&local, kGeneralForm);
    return out.str();
}

std::optional<std::chrono::system_clock::time_point> PushCampaign::ParseLocalTime(std::string_view text) {
    std::tm local{};
    std::istringstream in{std::string(text)};
    in.imbue(UserLocale());
    in >> std::get_time(&local, kGeneralForm);
    // Text that does not fit the form gives none, which IsTimeToShow takes as leave to show.
    if (in.fail()) return std::nullopt;
    in >> std::ws;
    // Blanks may follow the time, but anything else after it makes the whole text unreadable.
    if (!in.eof()) return std::nullopt;
    local.tm_isdst = -1;  // whatever daylight saving said on that day
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

bool PushCampaign::IsTimeToShow() const {
    const std::string stored = Settings::GetString(TimeKey());
    if (stored.empty()) return true;
    const auto shown = ParseLocalTime(stored);
    if (!shown) {
        // Written in another locale, or by hand: the count still bounds the showings.
        Log::Warning("push campaign " + Printable(PushCampaignId) + ": unreadable last showing \"" + Printable(stored) +
                     "\", shown again");
        return true;
    }
    const auto since = std::chrono::system_clock::now() - *shown;
    // Part days are dropped: 47 hours give 1 and are too soon, 48 hours give 2 and pass. A stored
    // time in the future gives a negative number, so the campaign waits.
    const auto days = std::chrono::floor<std::chrono::days>(since).count();
    return days > 1;
}

// Despite being const, a yes changes the settings, so ask once per showing. With ShowCount 3,
// stored counts 0, 1 and 2 can pass and 3 cannot; with ShowCount 0 a fresh campaign never shows.
bool PushCampaign::isPassibleToShow() const {
    const int32_t count = Settings::GetInt(CountKey(), 0);
    const bool time = IsTimeToShow();
    if (count < ShowCount && time) {
        markAsShowed();
        return true;
    }
    return false;
}

void PushCampaign::markAsShowed() const {
    const int32_t count = Settings::GetInt(CountKey(), 0);
    Settings::SetInt(CountKey(), count + 1);
    Settings::SetString(TimeKey(), FormatLocalTime(std::chrono::system_clock::now()));
}

}  // namespace mirello::Crosspromo
