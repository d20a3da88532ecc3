/*
 * Keeps a signed-in flag that gates the score and achievement reports. Start sets it through
 * SignIn when the internet is available; until it is set, both reports drop their input without a
 * log line.
 */
#include "services/social/LeaderBoardMgr.hpp"

#include "platform/core/Log.hpp"
#include "services/social/Utilities.hpp"

namespace mirello {

void LeaderBoardMgr::Start() {
    if (Utilities::IsInternetAvailable()) SignIn();
}

void LeaderBoardMgr::SignIn() {
    signedIn = true;
    Log::Debug("games service: signed in locally (no games service on this platform)");
}

void LeaderBoardMgr::ReportScore(long score, const std::string& board) {
    if (signedIn) Log::Debug("games service: score " + std::to_string(score) + " for " + board);
}

void LeaderBoardMgr::UnlockAchievement(const std::string& achievement) {
    if (signedIn) Log::Debug("games service: achievement " + achievement);
}

}  // namespace mirello
