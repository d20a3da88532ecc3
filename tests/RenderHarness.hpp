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
    auto renderer = Renderer::Create(o);
    EXPECT_TRUE(renderer) << renderer.error();
    return std::move(renderer).value_or(nullptr);
}

}  // namespace mirello::testing
