#pragma once

namespace mirello {

// The art and sound review scene: every sprite and animation, every UI control, every sound.
void BuildShowcaseScene();

}  // namespace mirello
