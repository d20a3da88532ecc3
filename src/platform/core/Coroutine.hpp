#pragma once
// The coroutine names the engine uses. The web toolchain's libc++ (clang 14) still keeps them
// under std::experimental; everywhere else they are the standard ones.
#if __has_include(<coroutine>)
#include <coroutine>
namespace mirello::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace mirello::coro
#else
#include <experimental/coroutine>
namespace mirello::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace mirello::coro
#endif
