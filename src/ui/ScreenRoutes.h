#pragma once

#include "NSLog.h"
#include "UIViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

// The routes to screens of a folder above the caller's own, by class name: the top of the
// application binds each class name once at start to the screen's create(...), so a screen opens
// or returns to such a screen without its header and without a cast to its class. A route's input
// type is declared by the folder that asks for the screen; an unbound name or another input type
// is a programmer error and opens nothing.
namespace ScreenRoutes {

using MakeAny = std::function<std::shared_ptr<UIViewController>(const std::any& input)>;
using DeliverAny = std::function<void(UIViewController& screen, const std::any& input)>;

void bindAny(const std::string& className, MakeAny make, DeliverAny deliver);
bool isBound(const std::string& className);
std::shared_ptr<UIViewController> openAny(const std::string& className, const std::any& input);
// Hands the input to a screen of the class already shown; false when the class takes none.
bool deliverAny(UIViewController& screen, const std::any& input);

template <class Input>
void bind(const std::string& className, std::function<std::shared_ptr<UIViewController>(const Input&)> make,
          std::function<void(UIViewController&, const Input&)> deliver = nullptr)
{
    auto unpack = [className](const std::any& input) -> const Input* {
        const auto* value = std::any_cast<Input>(&input);
        if (!value)
            NSProgrammerError("ScreenRoutes: another input for " + className);
        return value;
    };
    MakeAny makeAny = [make, unpack](const std::any& input) -> std::shared_ptr<UIViewController> {
        const Input* value = unpack(input);
        return value ? make(*value) : nullptr;
    };
    DeliverAny deliverAnyInput;
    if (deliver)
        deliverAnyInput = [deliver, unpack](UIViewController& screen, const std::any& input) {
            if (const Input* value = unpack(input))
                deliver(screen, *value);
        };
    bindAny(className, std::move(makeAny), std::move(deliverAnyInput));
}

template <class Input> std::shared_ptr<UIViewController> open(const std::string& className, const Input& input)
{
    return openAny(className, std::any(input));
}

template <class Input> bool deliver(UIViewController& screen, const Input& input)
{
    return deliverAny(screen, std::any(input));
}

} // namespace ScreenRoutes

// What a result page hands the order list it opens or returns to.
struct PaymentOutcome {
    bool paid = false;
};
