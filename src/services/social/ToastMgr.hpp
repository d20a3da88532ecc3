#pragma once
#include <functional>
#include <string>

#include "platform/core/Singleton.hpp"

namespace mirello {

class CanvasGroup;
class Text;

// The toast's text and its fading group.
struct ToastMgrLinks {
    // Both empty on the fresh instance the single-instance lookup makes in a scene without one.
    Text* toastText = nullptr;
    CanvasGroup* canvasGroup = nullptr;  // its object is the toast

    void Require(LinkCheck&) const {}
};

// A short message that fades in for 1 s, stays 2 s and fades out for 1 s. A new toast cuts off
// the one on screen, whose callback then never runs.
class ToastMgr : public Linked<SingletonComponent<ToastMgr>, ToastMgrLinks> {
public:
    void Show(const std::string& mess, std::function<void()> callBack = {});

private:
    void BuildOwnCanvas();
};

}  // namespace mirello
