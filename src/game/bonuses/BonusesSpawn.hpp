#pragma once
#include <array>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace mirello {

class AudioSource;

// The bonuses a carrier drops.
struct BonusesSpawnLinks {
    // Index k holds the bonus of kind k.
    std::array<Template, 8> bonuses;

    void Require(LinkCheck& check) const {
        for (const Template& bonus : bonuses) check("bonuses", bonus);
    }
};

// On every enemy tank: when a carrier takes its first hit, a random bonus appears in a random cell
// and any bonus still lying on the field leaves it.
class BonusesSpawn : public Linked<Component, BonusesSpawnLinks> {
public:
    static inline Ref<AudioSource> SoundSpawnBonus;

    // Where a bonus that lost its place waits, out of play.
    static constexpr Vec3 kOutOfPlay{5000, 5000, 0};

    void Start() override;
    void BonusMethod();
    Routine SpawnBonus();

    // The template index of a draw, given the stored index of the last spawn (none: ""): never the
    // last one again. Draws again from the shared generator only after a repeated 0.
    static int Choose(int drawn, const std::string& last);
};

}  // namespace mirello
