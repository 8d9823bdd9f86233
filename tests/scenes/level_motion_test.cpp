// How much a level moves: the score pulse keeps under three a second however fast the catches
// come, and the reduce-motion option shortens the ring's and the dialogs' clips and holds the
// particles still while the game stays playable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/dialog.h"
#include "game/gameplay/gm_maneger.h"
#include "scenes/level.h"

namespace {

namespace scenes = melorix::scenes;
using engine::Animator;
using engine::Engine;
using engine::Object;

class LevelMotion : public configtest::SavingsTest {
  protected:
    void build(int scene, bool reduceMotion) {
        melorix::Savings::FirstLogin(false);
        melorix::Savings::ReduceMotion(reduceMotion);
        scenes::registerLevels(engine_);
        engine_.start(scene);
        engine_.step();
    }
    Object& at(const std::string& path) {
        Object* o = engine_.findPath(path);
        if (o == nullptr)
            throw std::logic_error("no object at " + path);
        return *o;
    }
    melorix::Gm_Maneger& gm() { return *engine_.findObjectOfType<melorix::Gm_Maneger>(true); }
    // Frames until the animator's layer leaves `state` (or ends its clip there), at most `limit`.
    int framesIn(Animator& animator, const std::string& state, int limit) {
        std::size_t layer = 0;
        while (layer < animator.layerCount() && animator.currentState(layer) != state)
            ++layer;
        if (layer == animator.layerCount())
            return -1;
        int frames = 0;
        while (frames < limit && animator.currentState(layer) == state &&
               animator.normalizedTime(layer) < 1.0) {
            engine_.step();
            ++frames;
        }
        return frames;
    }

    Engine engine_{7};
};

// The most entries into `state` within any `window` frames, from the frames they happened in.
std::int64_t mostWithin(const std::vector<std::int64_t>& frames, std::int64_t window) {
    std::int64_t most = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto end = std::upper_bound(frames.begin(), frames.end(), frames[i] + window - 1);
        most =
            std::max<std::int64_t>(most, end - (frames.begin() + static_cast<std::ptrdiff_t>(i)));
    }
    return most;
}

TEST_F(LevelMotion, TheScorePulsesAtMostThreeTimesASecondHoweverFastTheCatchesCome) {
    struct Case {
        int catchEvery;  // frames between catches
        std::int64_t leastPulses;
        std::int64_t mostPulses;
    };
    // Over four seconds: every catch pulses while they come slower than the limit; faster
    // catches merge into pulses at the limit (0.36 s apart: 11 in four seconds).
    const Case cases[] = {{1, 10, 12}, {5, 10, 12}, {15, 10, 12}, {30, 8, 8}, {60, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("a catch every " + std::to_string(c.catchEvery) + " frames");
        build(2, false);
        Animator& dialogs = *at("/Canvas/dialog_blur").get<Animator>();
        gm().score = 1000;  // past every step's threshold: the catches change no step
        std::vector<std::int64_t> pulses;
        std::size_t seen = dialogs.stateLog().size();
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % c.catchEvery == 0)
                gm().add_score(1);
            engine_.step();
            for (; seen < dialogs.stateLog().size(); ++seen) {
                if (dialogs.stateLog()[seen].to == "add score")
                    pulses.push_back(frame);
            }
        }
        EXPECT_LE(mostWithin(pulses, 60), 3);
        EXPECT_GE(static_cast<std::int64_t>(pulses.size()), c.leastPulses);
        EXPECT_LE(static_cast<std::int64_t>(pulses.size()), c.mostPulses);
    }
}

TEST_F(LevelMotion, ReduceMotionShortensTheRingAndDialogClipsAndStillsTheParticles) {
    struct Seen {
        int turn;
        int step;
        int pauseSlide;
        float particleTravel;
    };
    const auto look = [&](bool reduce) {
        build(3, reduce);
        Seen seen{};
        Animator& turner = *at("/ring_parent").get<Animator>();
        turner.setTrigger("L120");
        engine_.step();
        seen.turn = 1 + framesIn(turner, turner.currentState(0), 120);
        Animator& ring = *at("/ring_parent/main_ring").get<Animator>();
        ring.setTrigger("mainRingTriggerAnim");
        engine_.step();
        seen.step = 1 + framesIn(ring, "Step", 240);
        Animator& dialogs = *at("/Canvas/dialog_blur").get<Animator>();
        dialogs.setTrigger("view pause");
        engine_.step();
        seen.pauseSlide = 1 + framesIn(dialogs, "view pause", 240);
        auto& vfx = *engine_.findObjectOfType<melorix::VfxManeger>(true);
        vfx.plyWinVfx();
        for (int i = 0; i < 30; ++i)
            engine_.step();
        for (const char* side : {"/win_vfx/win_vfx_L", "/win_vfx/win_vfx_R"}) {
            Object& burst = at(side);
            for (const auto& p : burst.get<engine::ParticleSystem>()->particles) {
                const engine::Vec2 d = p.position - burst.worldPosition();
                seen.particleTravel = std::max(seen.particleTravel, std::abs(d.x) + std::abs(d.y));
            }
        }
        return seen;
    };
    const Seen full = look(false);
    const Seen reduced = look(true);
    // Reggae turns by 120 degrees in 0.12 s; its step clip is 0.8 s, the pause slide 0.35 s.
    EXPECT_GE(full.turn, 7);
    EXPECT_GE(full.step, 47);
    EXPECT_GE(full.pauseSlide, 20);
    EXPECT_LE(reduced.turn * 2, full.turn + 2);
    EXPECT_LE(reduced.step * 2, full.step + 2);
    EXPECT_LE(reduced.pauseSlide * 2, full.pauseSlide + 2);
    EXPECT_GT(full.particleTravel, 0.5f) << "the win bursts fly out";
    EXPECT_FLOAT_EQ(reduced.particleTravel, 0.0f) << "and hold still with reduce motion";
}

TEST_F(LevelMotion, WithReduceMotionThePerfectPlayerStillClimbsTheSteps) {
    build(2, true);
    app::Autoplay bot(app::AutoplaySettings{});
    for (int frame = 0; frame < 60 * 60 && gm().curent_step < 3; ++frame) {
        engine_.input().inject(bot.decide(engine_));
        engine_.step();
    }
    EXPECT_GE(gm().curent_step, 3);
    EXPECT_TRUE(gm().gm_runing) << "no miss on the way";
}

TEST_F(LevelMotion, AChoiceChangedDuringTheLevelReachesTheRingOnceItRests) {
    build(3, false);
    Animator& turner = *at("/ring_parent").get<Animator>();
    const auto turnFrames = [&] {
        turner.setTrigger("L120");
        engine_.step();
        return 1 + framesIn(turner, turner.currentState(0), 120);
    };
    const int full = turnFrames();
    // Chosen in the middle of a turn: that turn ends as it began, the next is short.
    turner.setTrigger("R120");
    engine_.step();
    ASSERT_NE(turner.currentState(0), "Idle");
    melorix::Savings::ReduceMotion(true);
    engine_.step();
    EXPECT_EQ(turner.stateTime(0) > 0.0, true) << "the running turn goes on";
    framesIn(turner, turner.currentState(0), 120);
    engine_.step();
    const int reduced = turnFrames();
    EXPECT_LE(reduced * 2, full + 2);
    melorix::Savings::ReduceMotion(false);
    engine_.step();
    EXPECT_EQ(turnFrames(), full) << "and back";
}

}  // namespace
