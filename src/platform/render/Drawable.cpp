#include "platform/render/Drawable.hpp"

#include "platform/core/EngineServices.hpp"

namespace mirello {

Drawable::Drawable(Kind kind) : kind_(kind) {
    EngineServices& services = EngineServices::Current();
    creationOrder_ = ++services.drawablesMade;
    registry_ = &services.drawables;
    index_ = registry_->size();
    registry_->push_back(this);
}

Drawable::~Drawable() {
    // A battlefield sweep destroys thousands at once, so removal swaps with the last entry.
    auto& all = *registry_;
    Drawable* last = all.back();
    all[index_] = last;
    last->index_ = index_;
    all.pop_back();
}

const std::vector<Drawable*>& Drawable::All() { return EngineServices::Current().drawables; }

}  // namespace mirello
