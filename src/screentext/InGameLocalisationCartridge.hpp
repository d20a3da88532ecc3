#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

// Marks the world carousel as a screen with texts. The cartridge names are art of their own and
// stay as they are in every language, so it has nothing to do.
class InGameLocalisationCartridge : public Component {};

}  // namespace mirello
