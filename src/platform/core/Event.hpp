#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mirello {

namespace detail {
// What a subscription needs of its event without knowing the event's arguments.
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(int token) = 0;
};
}  // namespace detail

// A handler's membership of an event: leaving goes with the holder, as a web handle's request does,
// so a handler that captures its owner never runs after the owner is gone. Outliving the event is
// harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> event, int token) : event_(std::move(event)), token_(token) {}
    Subscription(Subscription&& other) noexcept
        : event_(std::exchange(other.event_, {})), token_(std::exchange(other.token_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::exchange(other.event_, {});
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Leaves now; a handler may do this to itself or to another while the event is raised.
    void Reset() {
        if (auto event = event_.lock()) event->Remove(token_);
        event_.reset();
        token_ = 0;
    }
    bool active() const { return !event_.expired() && token_ != 0; }

private:
    std::weak_ptr<detail::EventStateBase> event_;
    int token_ = 0;
};

// A multicast notification. Handlers may join or leave (themselves or others) while it is being
// raised: removed handlers are not called again, added ones wait for the next raise.
// `Subscribe` is for a handler that lives as long as the event (a button's own click wiring);
// anything that can go first holds the `Subscription` of `Listen`.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy (moves copy too) starts with the same handlers; subscriptions stay with the original.
    Event(const Event& other) : state_(std::make_shared<State>(*other.state_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) state_ = std::make_shared<State>(*other.state_);
        return *this;
    }

    void Subscribe(Handler handler) { state_->Add(std::move(handler)); }
    Subscription Listen(Handler handler) { return Subscription(state_, state_->Add(std::move(handler))); }

    void Raise(Args... args) const {
        auto snapshot = state_->entries;
        for (auto& e : snapshot)
            if (e->alive) e->handler(args...);
    }
    size_t count() const { return state_->entries.size(); }
    void Clear() {
        for (auto& e : state_->entries) e->alive = false;
        state_->entries.clear();
    }

private:
    struct Entry {
        int token;
        Handler handler;
        bool alive;
    };
    struct State : detail::EventStateBase {
        std::vector<std::shared_ptr<Entry>> entries;
        int nextToken = 1;

        State() = default;
        State(const State& other) : nextToken(other.nextToken) {
            for (auto& e : other.entries) entries.push_back(std::make_shared<Entry>(*e));
        }
        int Add(Handler handler) {
            auto entry = std::make_shared<Entry>(Entry{nextToken++, std::move(handler), true});
            entries.push_back(entry);
            return entry->token;
        }
        void Remove(int token) override {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if ((*it)->token == token) {
                    (*it)->alive = false;
                    entries.erase(it);
                    return;
                }
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace mirello
