#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

// The base stands on a 2 × 2 patch of code-9 cells, one block copy per cell; only the copy in
// the patch's bottom-left cell shows the whole base picture.
class BaseQuarter : public Component {
public:
    void Start() override;
};

}  // namespace mirello
