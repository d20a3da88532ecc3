#pragma once
#include <string>
#include <string_view>

#include "platform/core/Template.hpp"

namespace mirello {

// Templates that code loads by path at run time (such as a bullet), registered by the scenes.
// An unknown path is none: the caller decides what to do without it.
class TemplateLibrary {
public:
    static void Register(std::string path, Template recipe);
    static const Template* Load(std::string_view path);
    static void Clear();
};

}  // namespace mirello
