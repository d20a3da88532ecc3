#include "app/App.hpp"

#include "platform/core/Log.hpp"

namespace mirello {

int RunApp(int, char**) {
    Log::Debug("mirello starting");
    return 0;
}

}  // namespace mirello
