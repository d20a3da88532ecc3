#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mirello {

class GameObject;

// Gathers the required links of one component that its scene build left empty.
class LinkCheck {
public:
    template <class T>
    void operator()(const char* name, const T& link) {
        if (IsEmpty(link)) empty_.emplace_back(name);
    }
    const std::vector<std::string>& empty() const { return empty_; }

private:
    template <class T>
    static bool IsEmpty(const T& link) {
        if constexpr (requires { link.alive(); })  // a Ref, whose target may be only declared here
            return !link.alive();
        else if constexpr (requires { link.empty(); })
            return link.empty();
        else
            return !static_cast<bool>(link);
    }
    std::vector<std::string> empty_;
};

// A component whose scene links are the fields of L, declared there in one place: the scene builder
// fills them in one Wire call with designated initialisers, and L::Require names the ones the
// component cannot do without, so the component reads them without guarding each use.
template <class Base, class L>
class Linked : public Base, public L {
public:
    using Links = L;
    using Base::Base;
    void Wire(const L& links) { static_cast<L&>(*this) = links; }
    void CheckLinks(LinkCheck& check) const override { L::Require(check); }
};

// One error line, naming the component, its object and the link, for every required link left
// empty on the objects from `first` on. Returns how many there were.
int ReportEmptyLinks(const std::vector<std::unique_ptr<GameObject>>& objects, std::size_t first = 0);

}  // namespace mirello
