#pragma once
#include <string>

#include "platform/core/Component.hpp"

namespace mirello::GameTool {

// A screen's own music: whenever the screen's object comes on, the audio manager changes to its
// track (nothing happens when that track is already the one playing). The first cue waits for the
// first frame step, so that the manager of the same scene build is awake.
class MusicCue : public Component {
public:
    std::string trackName;

    void Start() override;
    void OnEnable() override;

private:
    bool started_ = false;
    void Cue();
};

}  // namespace mirello::GameTool
