#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace mirello {

// Why an operation gave nothing: a line for the log, or for the player where a screen says it.
struct Failure {
    std::string why;
};
inline Failure Fail(std::string why) { return {std::move(why)}; }

// A value, or the reason there is none: what every operation that can fail returns.
//   Result<Json> parsed = ParseBoundedJson(text, limits);
//   if (!parsed) return Fail("the answer is not JSON: " + parsed.error());
template <class T>
class Result {
public:
    template <class U = T,
              std::enable_if_t<std::is_convertible_v<U&&, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                                   !std::is_same_v<std::remove_cvref_t<U>, Failure>,
                               int> = 0>
    Result(U&& value) : value_(std::forward<U>(value)) {}
    Result(Failure failure) : error_(std::move(failure.why)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when there is a value.
    const std::string& error() const { return error_; }

    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    template <class U>
    T value_or(U&& fallback) const& {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U>
    T value_or(U&& fallback) && {
        return value_ ? std::move(*value_) : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::optional<T> value_;
    std::string error_;
};

// Done, or the reason it could not be.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : ok_(false), error_(std::move(failure.why)) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = true;
    std::string error_;
};

}  // namespace mirello
