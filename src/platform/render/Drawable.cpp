#include "platform/render/Drawable.hpp"

namespace mirello {
namespace {
std::vector<Drawable*>& Registry() {
    static std::vector<Drawable*> all;
    return all;
}
uint64_t gNextOrder = 0;
}  // namespace

Drawable::Drawable(Kind kind) : creationOrder_(++gNextOrder), kind_(kind) {
    auto& all = Registry();
    index_ = all.size();
    all.push_back(this);
}

Drawable::~Drawable() {
    // A battlefield sweep destroys thousands at once, so removal swaps with the last entry.
    auto& all = Registry();
    Drawable* last = all.back();
    all[index_] = last;
    last->index_ = index_;
    all.pop_back();
}

const std::vector<Drawable*>& Drawable::All() { return Registry(); }

}  // namespace mirello
