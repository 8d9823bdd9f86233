#pragma once
// The engine's bridge to the Java side of an Android player, as the vibration helper needs it:
// class handles by name, static fields, and static or instance methods called by name with
// boxed arguments. Handles are plain numbers the bridge hands out (0: none); the bridge keeps
// what they stand for alive until it is torn down.
//
// A call that fails on the Java side (a missing class, method or field, a call on no object)
// throws std::runtime_error with the bridge's message. Main thread only.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// An Android class found by name.
struct AndroidClass {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const AndroidClass&, const AndroidClass&) = default;
};

// A reference to a Java object (none for a method that returns nothing, or null).
struct AndroidObject {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const AndroidObject&, const AndroidObject&) = default;
};

// One boxed argument: Java long, int, long[], String or an object reference.
using AndroidArgument =
    std::variant<std::int64_t, std::int32_t, std::vector<std::int64_t>, std::string, AndroidObject>;
using AndroidArguments = std::vector<AndroidArgument>;

class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;

    // The engine's operating-system description, "Android OS 10 / API-29 (...)" on a phone.
    virtual std::string operatingSystem() const = 0;
    // The class of the engine's Android player (the one with the static "currentActivity").
    virtual AndroidClass playerClass() = 0;

    virtual AndroidClass findClass(const std::string& name) = 0;
    virtual AndroidObject getStaticObject(const AndroidClass& owner, const std::string& field) = 0;
    virtual std::string getStaticString(const AndroidClass& owner, const std::string& field) = 0;

    virtual AndroidObject callStatic(const AndroidClass& owner, const std::string& method,
                                     const AndroidArguments& arguments) = 0;
    // An instance method returning an object (none for void).
    virtual AndroidObject call(const AndroidObject& target, const std::string& method,
                               const AndroidArguments& arguments) = 0;
    virtual bool callBool(const AndroidObject& target, const std::string& method,
                          const AndroidArguments& arguments) = 0;

    // The engine's own default vibration of the device.
    virtual void vibrateDevice() = 0;
};

}  // namespace platform
