#pragma once
// How long the user has left the X display alone, for the away timer. The source is replaceable so that
// tests drive the idle time. GUI thread only.
#include <functional>

// Milliseconds since the last input at the default X display (screen-saver extension); 0 without a
// display, without the extension or when its information cannot be allocated (each of these reasons is
// logged the first time). Opens and closes its own display connection on every call.
unsigned long userIdleMilliseconds();

using IdleSource = std::function<unsigned long()>;
