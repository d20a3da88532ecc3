#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Json.hpp"

namespace mirello {

// Moves a bullet along its facing and knows who fired it; the player's and the enemies' alike.
class BulletController : public Component {
public:
    bool AIOwner = false;
    // World speed is 8 × this, in units per second.
    float bulletSpeed = 60;
    bool playerOwner = false;

    // The player's bullets counted as in flight; never below 0.
    static inline int32_t BulletsFromPlayer = 0;

    void FixedUpdate() override;
    // Checked after the frame's moves: a bullet no camera sees any more is finished.
    void LateUpdate() override;
    void OnBecameInvisible();

    // One of the player's bullets is done with: the count drops, but not below 0.
    void Count() const;

    static void ResetToInitial();
    static Json Dump();
};

}  // namespace mirello
