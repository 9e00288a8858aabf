#pragma once

#include "net/Expected.h"

#include <type_traits>
#include <utility>

// A service's one answer made of a test's two checks: the value reaches `onValue` (which may take
// nothing, for a call that answers only that it was done), a failure reaches `onFailure`.
template <class OnValue, class OnFailure> auto splitAnswer(OnValue onValue, OnFailure onFailure)
{
    return [onValue = std::move(onValue), onFailure = std::move(onFailure)](auto reply) mutable {
        if (!reply)
            return onFailure(reply.error());
        if constexpr (std::is_invocable_v<OnValue&, decltype(*reply)>)
            onValue(*reply);
        else
            onValue();
    };
}
