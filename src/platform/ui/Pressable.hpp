#pragma once

namespace mirello {

// A control that the automation script can press and release by its object's name.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual void Press() = 0;
};

}  // namespace mirello
