#pragma once
// Operations a component offers by name, so that animation events can call them with an
// optional int, float or string argument.

#include <functional>
#include <string>
#include <variant>

namespace engine {

using EventArg = std::variant<std::monostate, int, float, std::string>;

// Converts an event argument to the type an operation takes; a missing or other-typed
// argument gives that type's neutral value (0, 0.0, empty text).
template <class T>
T eventArgAs(const EventArg& arg) {
    if (const T* v = std::get_if<T>(&arg))
        return *v;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&arg))
            return static_cast<float>(*i);
    }
    if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&arg))
            return static_cast<int>(*f);
    }
    return T{};
}

using Operation = std::function<void(const EventArg&)>;

}  // namespace engine
