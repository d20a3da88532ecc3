#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello {

// Signs the local player in to the games service when it first becomes active and the internet
// is there. A desktop has no games service: the sign-in is a stand-in that only records itself,
// until a service behind the platform exists. Score and achievement reports have no callers.
class LeaderBoardMgr : public Component {
public:
    bool signedIn = false;

    void Start() override;
    void SignIn();
    void ReportScore(long score, const std::string& board);
    void UnlockAchievement(const std::string& achievement);
};

}  // namespace mirello
