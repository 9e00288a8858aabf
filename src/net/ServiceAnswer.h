#pragma once

#include "net/Expected.h"

#include <functional>

// What a service call answers, once, on the main queue: the decoded value or the one failure value.
// Every service takes one of these; a screen usually builds it with BaseViewController::answer.
template <class T> using ServiceAnswer = std::function<void(Expected<T> reply)>;
