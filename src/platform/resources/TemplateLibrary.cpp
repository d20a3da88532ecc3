/*
 * Keeps Template recipes by path in one map for the whole process; Register fills it and Load
 * answers null for an unknown path.
 */
#include "platform/resources/TemplateLibrary.hpp"

#include <map>
#include <memory>

namespace mirello {
namespace {
// Stable addresses: callers keep the pointer for the life of the run.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Library() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> library;
    return library;
}
}  // namespace

void TemplateLibrary::Register(std::string path, Template recipe) {
    auto& slot = Library()[std::move(path)];
    // Assigning into the existing object keeps its address, so pointers from an earlier Load see
    // the new recipe.
    if (slot)
        *slot = std::move(recipe);
    else
        slot = std::make_unique<Template>(std::move(recipe));
}

const Template* TemplateLibrary::Load(std::string_view path) {
    auto it = Library().find(path);
    return it == Library().end() ? nullptr : it->second.get();
}

// Destroys the templates, so pointers obtained from Load must not be used afterwards.
void TemplateLibrary::Clear() { Library().clear(); }

}  // namespace mirello
