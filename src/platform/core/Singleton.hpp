#pragma once
#include <typeinfo>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mirello {

// A component of which code reaches the one instance through the class. Asking returns the
// remembered instance while it exists, else one found among the scene's objects, else it logs
// "<Class>is nothing" and creates an object named after the class with a fresh instance.
// A second instance removes itself when it is created.
template <class T>
class SingletonComponent : public Component {
public:
    static T* Instance() {
        if (T* remembered = instance_.get()) return remembered;
        if (T* found = FindObjectOfType<T>()) {
            instance_ = found;
            return found;
        }
        std::string name = DemangledTypeName(typeid(T).name());
        Log::Error(name + "is nothing");
        T* fresh = GameObject::Create(name)->template AddComponent<T>();
        instance_ = fresh;
        return fresh;
    }
    static bool HasInstance() { return static_cast<bool>(instance_); }

    bool AcceptCreation() override {
        T* self = static_cast<T*>(this);
        if (T* other = instance_.get(); other && other != self) return false;
        instance_ = self;
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace mirello
