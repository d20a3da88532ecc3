#pragma once
#include <optional>

#include "platform/core/Component.hpp"
#include "services/moregames/MoregameInfor.hpp"

namespace mirello {

class Image;
class CanvasGroup;
struct MoregamePicture;

// The row item's icon and its fading group.
struct MoregameItemUiLinks {
    Image* IconView = nullptr;
    // Hidden (and not pressable) while the widget has no game.
    CanvasGroup* group = nullptr;

    void Require(LinkCheck& check) const {
        check("IconView", IconView);
        check("group", group);
    }
};

// A widget that shows one game of the catalogue by its icon and opens its store page when tapped.
// A widget left without a game is hidden.
class MoregameItemUi : public Linked<Component, MoregameItemUiLinks> {
public:
    bool UseNativeSize = false;
    // Shows the featured game.
    bool IsFeature = false;
    std::optional<MoregameInfor> Infor;
    bool IsLoading = false;

    void Start() override;
    void OnEnable() override;
    void OnClick();

    // From the manager: the game was handed out (or none was left), and its picture arrived.
    void ShowGame();
    void ApplyPicture(const MoregamePicture& picture);
    // The catalogue in force changed under the game shown: the old picture goes, a new game comes.
    void Replace();

private:
    bool _isInited = false;
    void Load();
};

}  // namespace mirello
