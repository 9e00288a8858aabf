#pragma once

// The first view of type T in a view's tree, depth first (the view itself included): how a bench
// finds a screen's list, as a person finds it on screen, without the screen handing it out.
#include "UIView.h"

#include <memory>

template <class T> std::shared_ptr<T> firstView(const std::shared_ptr<UIView>& root)
{
    if (!root)
        return nullptr;
    if (auto typed = std::dynamic_pointer_cast<T>(root))
        return typed;
    for (const auto& sub : root->subviews())
        if (auto found = firstView<T>(sub))
            return found;
    return nullptr;
}
