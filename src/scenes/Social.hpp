#pragma once

namespace mirello {

class Button;
class GameObject;
class RateMessage;
class RateMessageControl;
class Text;

// The "Game" scene's rate prompt, toast and share button, and the run's usage report.
struct SocialObjects {
    GameObject* root = nullptr;
    RateMessageControl* rateControl = nullptr;
    RateMessage* rateMessage = nullptr;  // on the prompt panel, built inactive
    // The prompt's labels, for the menu's text binding.
    Text* RateMenu = nullptr;
    Text* YesBtn = nullptr;
    Text* NoBtn = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;
    Button* shareButton = nullptr;
};

SocialObjects BuildSocial();

}  // namespace mirello
