#pragma once

namespace mirello {
class GameObject;
namespace GameTool {
class AudioManager;
}

// The scene's audio manager: an effects source, a music source, the tracks and the named effects.
GameTool::AudioManager* BuildAudioManager();

// Whenever `screen` comes on, the music changes to the named track.
void CueMusic(GameObject* screen, const char* track);

}  // namespace mirello
