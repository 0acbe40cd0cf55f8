#pragma once
// C++20 coroutines on a C++ library that ships them only as <experimental/coroutine>: the same
// names, brought into std, so Routine.h reads the same everywhere
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#include <experimental/coroutine>
#pragma clang diagnostic pop

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
