#pragma once
#include <functional>
#include <string>

#include "platform/core/GameObject.hpp"

namespace mirello {

// A recipe for an object with its children and components. Copying it builds the object, places
// it and then runs "when created" for everything in it, as if it had been authored in the scene
// (while a scene is being built, together with the rest of the scene).
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }

    GameObject* Instantiate(Vec3 position = {}, float rotation = 0, GameObject* parent = nullptr) const;

private:
    std::string name_;
    Builder build_;
};

}  // namespace mirello
