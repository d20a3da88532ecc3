/*
 * Asks the system anew on each call unless an override is set.
 */
#include "localisation/SystemLanguage.hpp"

#include "platform/services/OsBridge.hpp"

namespace mirello {

std::string SystemLanguage::Get() { return overrideName ? *overrideName : OsBridge::SystemLanguage(); }

}  // namespace mirello
