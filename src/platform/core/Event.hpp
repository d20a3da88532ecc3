#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace mirello {

// A multicast notification. Handlers may subscribe or unsubscribe (themselves or others) while
// it is being raised: removed handlers are not called again, added ones wait for the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{nextToken_++, std::move(handler), true});
        entries_.push_back(entry);
        return entry->token;
    }
    void Unsubscribe(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
    }
    void Raise(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->handler(args...);
    }
    size_t count() const { return entries_.size(); }
    void Clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};

}  // namespace mirello
