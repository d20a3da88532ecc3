#pragma once

namespace mirello {

class Transform;

struct TransformEx {
    // Destroys every child object of `parent` (at the end of the frame, as every destruction).
    static void Clear(Transform* parent);
};

}  // namespace mirello
