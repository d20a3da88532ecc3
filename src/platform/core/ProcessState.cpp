#include "platform/core/ProcessState.hpp"

#include "platform/core/EngineServices.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/WorkerAnswers.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/OsBridge.hpp"
#include "platform/services/RemoteConfig.hpp"
#include "platform/services/ServiceConfig.hpp"

namespace mirello {

void ProcessState::ResetForTests() {
    // The remote configuration's worker first: it answers through the gate and reads the settings.
    RemoteConfig::ResetShared();
    WorkerAnswers::ResetForTests();
    MainThreadQueue::DropStandby();
    EngineServices::ResetStandby();
    LocalAdNetwork::ResetForTests();
    LocalAdNetwork::Configure({});
    OsBridge::ResetForTests();
    Analytics::ResetForTests();
    ServiceConfig::ResetForTests();
    Random::Seed(0);  // the stream a fresh process draws from
    Log::SetConsoleEnabled(true);
    Log::SetConsoleLevel(LogLevel::Warning);
}

}  // namespace mirello
