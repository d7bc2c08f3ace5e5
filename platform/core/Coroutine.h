#pragma once

// The coroutine types under one name. Some standard libraries (the browser build's among them) still
// have them only in <experimental/coroutine>, where the compiler also looks for them.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro
{
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro
{
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace platform::coro
#endif
