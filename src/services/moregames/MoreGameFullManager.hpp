#pragma once
#include "platform/core/Component.hpp"
#include "services/moregames/MoregameInfor.hpp"

namespace mirello {

class Image;
struct MoregamePicture;

// The featured game's picture.
struct MoreGameFullManagerLinks {
    Image* Img = nullptr;

    void Require(LinkCheck& check) const { check("Img", Img); }
};

// The featured game full screen, with a download button and a close button.
class MoreGameFullManager : public Linked<Component, MoreGameFullManagerLinks> {
public:
    MoregameInfor Infor;

    void ShowMoregame(const MoregamePicture& picture);
    void ButtonDownloadClick();
    void ButtonCloseClick();
};

// A button that opens this game's own page in the store.
class UpdateGames : public Component {
public:
    std::string androidPackage;
    std::string iosAppID;  // carried, not read

    void OnPressMoreGameButton();
    // The address the button opens.
    std::string Address() const;
};

}  // namespace mirello
