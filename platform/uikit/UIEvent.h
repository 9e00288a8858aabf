/*
 * Carries a set of touches, a timestamp and a kind as a plain value: the touches can be replaced
 * later through setTouches, while the other two have no setter and come from the constructor.
 */
#pragma once

#include "UITouch.h"

// One touch event: the touches of the moment and when it happened.
class UIEvent {
public:
    enum class Type { Touches, Motion, RemoteControl };

    UIEvent() = default;
    UIEvent(UITouchSet touches, double timestamp, Type type = Type::Touches)
        : m_touches(std::move(touches)), m_timestamp(timestamp), m_type(type)
    {
    }

    Type type() const { return m_type; }
    double timestamp() const { return m_timestamp; }
    const UITouchSet& allTouches() const { return m_touches; }
    void setTouches(UITouchSet touches) { m_touches = std::move(touches); }

private:
    UITouchSet m_touches;
    double m_timestamp = 0;
    Type m_type = Type::Touches;
};
