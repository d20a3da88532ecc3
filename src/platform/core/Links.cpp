/*
 * Asks each component, through CheckLinks, which required links are empty, and logs one error for
 * each. Objects before `first` are skipped, and a `first` at or past the end gives 0.
 */
#include "platform/core/Links.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace mirello {

int ReportEmptyLinks(const std::vector<std::unique_ptr<GameObject>>& objects, std::size_t first) {
    int count = 0;
    for (std::size_t i = first; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        for (const auto& component : object.components()) {
            // Fresh for each component, so a name is reported only against its owner.
            LinkCheck check;
            component->CheckLinks(check);
            for (const std::string& link : check.empty()) {
                Log::Error(component->TypeName() + " on \"" + object.name + "\": required link " + link + " is empty");
                ++count;
            }
        }
    }
    return count;
}

}  // namespace mirello
