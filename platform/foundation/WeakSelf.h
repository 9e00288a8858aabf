#pragma once

#include "NSLog.h"

#include <functional>
#include <memory>
#include <tuple>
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

// Calls `method` on the object while holding it alive; does nothing once it is gone. Values bound
// at creation come first. A method that takes only the bound values ignores the callback's
// arguments; one that takes a more derived sender (UIButton* for a UIControl* action) gets it cast,
// or nullptr when the sender is of another type.
template <class T, class M, class... B> struct WeakAction {
    std::weak_ptr<T> self;
    M method;
    std::tuple<B...> bound;

    template <class... A> void operator()(A&&... args) const
    {
        auto strong = self.lock();
        if (!strong)
            return;
        std::apply([&](const B&... values) { call(strong.get(), values..., std::forward<A>(args)...); }, bound);
    }

private:
    template <class... A> void call(T* target, const B&... values, A&&... args) const
    {
        if constexpr (MemberTraits<M>::arity == sizeof...(B)) {
            std::invoke(method, target, values...);
        } else if constexpr (std::is_invocable_v<M, T*, const B&..., A...>) {
            std::invoke(method, target, values..., std::forward<A>(args)...);
        } else {
            static_assert(sizeof...(B) == 0 && sizeof...(A) == 1 && MemberTraits<M>::arity == 1,
                          "weakAction: the method must take the bound values, then nothing or the sender");
            using Wanted = typename MemberTraits<M>::First;
            static_assert(std::is_pointer_v<Wanted>, "weakAction: the sender is taken by pointer");
            (target->*method)(dynamic_cast<Wanted>(args)...);
        }
    }
};

} // namespace weak_detail

// A callable for target-actions, blocks and notifications bound to a member function of `self`,
// dropped when `self` is gone. Works wherever a std::function returning nothing is expected.
// Values after the method are copied in and passed first:
//   weakAction(this, &MyOrderViewController::refreshTab, tab)   // called as refreshTab(tab)
template <class T, class M, class... B> auto weakAction(T* self, M method, B&&... bound)
{
    return weak_detail::WeakAction<T, M, std::decay_t<B>...>{weakSelf(self), method, {std::forward<B>(bound)...}};
}
