#pragma once

#include "NSError.h"

#include <cassert>
#include <utility>
#include <variant>

// A value or the one failure value (NSError), as a service call returns it.
template <class T> class Expected {
public:
    Expected(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
    Expected(NSError error) : m_value(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_value.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value()
    {
        assert(has_value());
        return std::get<0>(m_value);
    }
    const T& value() const
    {
        assert(has_value());
        return std::get<0>(m_value);
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const NSError& error() const
    {
        assert(!has_value());
        return std::get<1>(m_value);
    }

private:
    std::variant<T, NSError> m_value;
};

// The value of a call that answers with nothing but success.
struct Done {};
