#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Renderer.hpp"

namespace mirello::testing {

// The offscreen window a render test suite shares: software renderer, exact pixels.
inline std::unique_ptr<Renderer> HeadlessTestRenderer(int width, int height) {
    RenderOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    std::string error;
    auto renderer = Renderer::Create(o, &error);
    EXPECT_TRUE(renderer) << error;
    return renderer;
}

}  // namespace mirello::testing
