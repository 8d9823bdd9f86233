#pragma once
// The engine's testbed: one scene with every renderable, an animator whose event changes a text,
// a button that counts clicks, two bodies falling onto a sensor that reports each contact, a
// trail and particle bursts. It is the engine's own visual check (`melorix --testbed`).

#include <optional>
#include <string_view>

#include "engine/engine.h"

namespace melorix::scenes {

// The scene index of the testbed, outside the game's 0 to 9.
inline constexpr int kTestbedScene = 99;
// The name of the button that counts clicks.
inline constexpr std::string_view kClickButton = "ClickButton";

// What the testbed has counted so far.
struct TestbedReport {
    int clicks = 0;
    int contacts = 0;
    int animationEvents = 0;
};

void registerTestbed(engine::Engine& engine);
void buildTestbed(engine::Engine& engine);
// The counts of the testbed when it is the scene that runs.
std::optional<TestbedReport> testbedReport(const engine::Engine& engine);

}  // namespace melorix::scenes
