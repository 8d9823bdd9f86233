// The level from the keyboard: Enter on the start dialog starts the run (the focus starts on
// Play), a key press turns the ring in the very frame that reads it, and while the run goes the
// arrows move no focus ring.

#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring_controler.h"
#include "scenes/level.h"

namespace {

using engine::Engine;
using engine::Key;

class LevelKeys : public configtest::SavingsTest {
  protected:
    void press(Key key) {
        engine::FrameInput input;
        input.keysDown = {key};
        input.keysHeld = {key};
        engine_.input().inject(input);
        engine_.step();
    }
    // Steps until the condition holds; the limit only catches a hang.
    template <class F>
    bool stepUntil(F done) {
        for (int i = 0; i < 60 * 120; ++i) {
            if (done())
                return true;
            engine_.step();
        }
        return done();
    }

    Engine engine_{5};
};

TEST_F(LevelKeys, EnterStartsTheRunAndEachArrowTurnsTheRingInItsOwnFrame) {
    melorix::scenes::registerLevels(engine_);
    engine_.start(2);
    engine_.step();
    auto* gm = engine_.findObjectOfType<melorix::Gm_Maneger>();
    auto* turning = engine_.findObjectOfType<melorix::MainRing_Controler>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(turning, nullptr);
    // The start dialog is up once its Play button can be reached.
    ASSERT_TRUE(stepUntil([&] {
        for (engine::ui::Button* b : engine::ui::focusableButtons(engine_)) {
            if (b->focusFirst)
                return true;
        }
        return false;
    }));
    press(Key::Enter);
    ASSERT_TRUE(stepUntil([&] { return gm->gm_runing && turning->can_tuch_to_rotate; }));

    engine::Object& ring = turning->object();
    struct Case {
        Key key;
        float sign;  // the way the angle moves: right turns clockwise
    };
    for (const Case c : {Case{Key::Right, -1.0f}, Case{Key::Left, 1.0f}}) {
        ASSERT_TRUE(stepUntil([&] {
            return ring.get<engine::Animator>()->currentState() == "Idle" &&
                   turning->can_tuch_to_rotate;
        }));
        const float before = ring.localRotation();
        press(c.key);
        EXPECT_GT((ring.localRotation() - before) * c.sign, 0.0f)
            << "the ring did not move in the frame that read the key";
        EXPECT_FALSE(engine_.keyboardFocus().ringVisible());
    }
}

}  // namespace
