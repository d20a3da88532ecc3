#pragma once
#include "platform/core/Component.hpp"

namespace mirello {

class Slider;
class Toggle;

// The slider it keeps in step with the stored volume.
struct SliderAudioLinks {
    // May be empty: the slider on the same object is taken.
    Slider* slider = nullptr;

    void Require(LinkCheck&) const {}
};

// Shows the stored music or effects volume whenever it is shown. The slider's own change handler
// sets the volume.
class SliderAudio : public Linked<Component, SliderAudioLinks> {
public:
    bool isMusic = false;

    void Awake() override;
    void OnEnable() override;
};

// A click sound for the button on its object; on a mute toggle, "on" while that volume is 0.
class ButtonSound : public Component {
public:
    Toggle* toggle = nullptr;  // on the same object, if any
    bool isMusic = false;

    void Awake() override;
    void OnEnable() override;
    // The handler every button shares.
    static void Click();
};

}  // namespace mirello
