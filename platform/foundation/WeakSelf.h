#pragma once

#include "NSLog.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Typed weak references for objects that live in shared_ptr trees (views, controllers, cores), so
// that a callback never keeps its screen alive and never calls into one that is gone.
//
//   auto weak = weakSelf(this);                        // std::weak_ptr<LoginViewController>
//   button->addTarget(weakAction(this, &LoginViewController::loginClick), UIControlEventTouchUpInside);
//
// `T` must derive (through any base) from std::enable_shared_from_this and already be owned by a
// shared_ptr; using it from a constructor is a programmer error.
template <class T> std::weak_ptr<T> weakSelf(T* self)
{
    auto owner = self ? self->weak_from_this().lock() : nullptr;
    if (!owner) {
        NSProgrammerError("weakSelf: the object has no shared owner (called from a constructor?)");
        return {};
    }
    // The aliasing constructor types the pointer without a cast through the base.
    return std::shared_ptr<T>(owner, self);
}

namespace weak_detail {

template <class M> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    static constexpr std::size_t arity = sizeof...(A);
    using First = std::tuple_element_t<0, std::tuple<A..., void>>;
};
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {
};

// Calls `method` on the object while holding it alive; does nothing once it is gone. A method that
// takes no arguments ignores the sender; one that takes a more derived sender (UIButton* for a
// UIControl* action) gets it cast, or nullptr when the sender is of another type.
template <class T, class M> struct WeakAction {
    std::weak_ptr<T> self;
    M method;

    template <class... A> void operator()(A&&... args) const
    {
        auto strong = self.lock();
        if (!strong)
            return;
        if constexpr (MemberTraits<M>::arity == 0) {
            (strong.get()->*method)();
        } else if constexpr (std::is_invocable_v<M, T*, A...>) {
            std::invoke(method, strong.get(), std::forward<A>(args)...);
        } else {
            static_assert(sizeof...(A) == 1 && MemberTraits<M>::arity == 1,
                          "weakAction: the method must take nothing or the sender");
            using Wanted = typename MemberTraits<M>::First;
            static_assert(std::is_pointer_v<Wanted>, "weakAction: the sender is taken by pointer");
            (strong.get()->*method)(dynamic_cast<Wanted>(args)...);
        }
    }
};

} // namespace weak_detail

// A callable for target-actions, blocks and notifications bound to a member function of `self`,
// dropped when `self` is gone. Works wherever a std::function of any signature is expected.
template <class T, class M> auto weakAction(T* self, M method)
{
    return weak_detail::WeakAction<T, M>{weakSelf(self), method};
}
