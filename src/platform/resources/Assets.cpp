/*
 * Holds the one shared Resources object, built on the first call.
 */
#include "platform/resources/Assets.hpp"

namespace mirello {

Resources& Assets() {
    static Resources resources;
    return resources;
}

}  // namespace mirello
