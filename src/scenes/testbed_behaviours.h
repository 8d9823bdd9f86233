#pragma once
// The small components the testbed scene is made of.

#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace melorix::scenes {

// Counts what happened in the testbed; read by testbedReport().
struct TestbedStats : engine::Component {
    int clicks = 0;
    int contacts = 0;
    int animationEvents = 0;
};

// Counts the clicks of the button on its object and writes them into a label.
struct ClickCounter : engine::Component {
    engine::Ref<engine::ui::Text> label;
    engine::Ref<TestbedStats> stats;

  protected:
    void onStart() override;
    void onDestroy() override;
};

// Offers "showPhase" to animation events: writes the phase and a count into its object's text.
struct PhaseText : engine::Component {
    engine::Ref<TestbedStats> stats;

  protected:
    void onCreate() override;
};

// Reports every collider entering its object's trigger in a text.
struct SensorReport : engine::Component {
    engine::Ref<engine::ui::Text> label;
    engine::Ref<TestbedStats> stats;

  protected:
    void onTriggerEnter(engine::Collider2D& other) override;
};

// Puts its falling body back at the start, at rest, once it drops below floorY.
struct Respawner : engine::Component {
    engine::Vec2 start{};
    float floorY = -5.0f;

  protected:
    void onFrame() override;
};

// Moves its object round a circle.
struct Orbiter : engine::Component {
    engine::Vec2 centre{};
    float radius = 1.0f;
    float periodSeconds = 3.0f;

  protected:
    void onFrame() override;
};

// Plays the particle system on its object every few seconds and whenever B is pressed; a press
// of B also plays the object's audio player (a generated effect).
struct Burster : engine::Component {
    float intervalSeconds = 1.25f;

  protected:
    void onFrame() override;

  private:
    double next_ = 0.0;
};

// Starts the audio player on its object when the scene starts (the testbed's music loop).
struct PlayOnStart : engine::Component {
  protected:
    void onStart() override;
};

// Sets the turn triggers of the animator on its object (a kit turner of `stepDegrees`) on
// arrow presses: Left counter-clockwise, Right clockwise. Escape quits. Writes the last key and
// the window's focus into a label.
struct RingTurner : engine::Component {
    engine::Ref<engine::ui::Text> label;
    float stepDegrees = 90.0f;

  protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void describe();

    std::string lastKey_ = "none";
    bool focused_ = true;
};

// Sends its falling body up again at `speed` whenever it enters a trigger: a bounce of the same
// height each time, whatever the frame rate, with no energy lost or gained.
struct Bouncer : engine::Component {
    float speed = 4.0f;

  protected:
    void onTriggerEnter(engine::Collider2D& other) override;
};

// Follows the pointer (the first touch) with its sprite, hidden while nothing touches.
struct PointerMarker : engine::Component {
  protected:
    void onFrame() override;
};

// Colours a graphic's quad from `left` to `right`, keeping the graphic's alpha.
struct HorizontalGradient : engine::ui::MeshEffect {
    engine::Color left = engine::Color::white();
    engine::Color right = engine::Color::white();

    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

}  // namespace melorix::scenes
