/*
 * Spawns balls on a frame countdown and keeps hold of them as children of the spawner. The owner
 * sets curent_step and calls change_step(), which lays out the lanes and the first wait; onFrame()
 * then counts down, makes a ball, has setBallColor() paint it, and sets the next wait. Because the
 * balls are children, remove_Childs(), setGmRunning() and setPaused() reach them by walking the
 * hierarchy. Scale and radius are copied from the ring once at start, while its colours are read
 * again for each ball.
 */
#include "game/gameplay/ball_creter.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/time.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/main_ring.h"

namespace melorix {
namespace {

void logError(std::string_view operation, const std::string& message) {
    KelvoLogger::ErrorLog("kelvo-script: BallCreter." + std::string(operation) + " " + message);
}

}  // namespace

void BallCreter::onStart() {
    // The waits are counted in frames: seconds times the frame's length. Unscaled, so that a
    // scene started paused (time scale 0) does not get waits of 0.
    float frame = engine().time().unscaledDeltaTime;
    if (frame <= 0.0f)
        frame = engine::Time::kFrameSeconds;
    for (float* value :
         {&miner_time_1, &miner_time_2, &miner_time_3, &miner_time_4, &miner_time_5, &miner_time_6,
          &first_time_1, &first_time_2, &first_time_3, &first_time_4, &first_time_5, &first_time_6})
        *value *= frame;
    // This has to run before change_step(), which multiplies the two copied values into lane
    // positions; lanes already laid out are not recalculated.
    main_Ring_script = main_Ring ? main_Ring->get<Main_Ring>() : nullptr;
    if (main_Ring_script) {
        main_ring_first_scale_x = main_Ring_script->main_ring_first_scale_x;
        radius = main_Ring_script->radius;
    } else {
        logError("onStart", "has no Main_Ring; lanes use scale " +
                                std::to_string(main_ring_first_scale_x) + " and radius " +
                                std::to_string(radius));
    }
    // With the count at 0, the first counted frame is already due unless change_step() has set a
    // wait by then.
    time = 0;
}

void BallCreter::onFrame() {
    // A closed gate freezes the countdown instead of resetting it, so spawning resumes with the
    // wait that was left.
    if (!canCreate || scaling || !gm_runing || curent_step < 1 || curent_step > 6)
        return;
    time -= 1;
    // A count of 3 goes to 2, then 1, and makes the ball on the third counted frame.
    if (time > 0)
        return;
    if (x_posations.empty()) {
        // Reported once until change_step() gives the step its lanes.
        if (!noLanesReported_)
            logError("onFrame", "has no lanes for step " + std::to_string(curent_step));
        noLanesReported_ = true;
    } else if (!ball_template) {
        logError("onFrame", "has no ball template");
    } else {
        const int r = engine().random().range(0, static_cast<int>(x_posations.size()));
        const float laneX = x_posations[static_cast<std::size_t>(r)];
        // The new ball has to be stored in the field before setBallColor() runs, since that method
        // paints whatever the field refers to.
        ball = &engine().instantiate(ball_template, {laneX, object().worldPosition().y}, &object(),
                                     0.0f);
        setBallColor();
    }

    // The next wait is set even when no ball could be made, so a missing template is reported once
    // per wait and not on every frame. Steps 1 and 6 keep a constant wait. Steps 2 to 5 add to
    // new_miner_time each time, so a base of 90 with a decrement of 2 gives 88, 86, 84 and so on;
    // once the result is 0 or less, each counted frame is due.
    switch (curent_step) {
        case 1:
            new_miner_time = miner_time_1;
            time = first_time_1 - miner_time_1;
            break;
        case 2:
            new_miner_time += miner_time_2;
            time = first_time_2 - new_miner_time;
            break;
        case 3:
            new_miner_time += miner_time_3;
            time = first_time_3 - new_miner_time;
            break;
        case 4:
            new_miner_time += miner_time_4;
            time = first_time_4 - new_miner_time;
            break;
        case 5:
            new_miner_time += miner_time_5;
            time = first_time_5 - new_miner_time;
            break;
        default:
            new_miner_time = miner_time_6;
            time = first_time_6 - miner_time_6;
            break;
    }
}

// Reads curent_step, so set that first. Both the repeat count and the accumulated decrement start
// over, but lastBallColorId is kept, so the first ball of a step can still count as a repeat of
// the last one before it.
void BallCreter::change_step() {
    x1 = 0;
    new_miner_time = 0;
    // The radius of the ring's circle at its starting scale. With scale 2 and radius 1.5, k is 3
    // and the side lanes lie at about 2.598 and -2.598.
    const float k = main_ring_first_scale_x * radius;
    switch (curent_step) {
        case 1:
            x_posations = {k * kLaneCos90};
            time = first_time_1;
            break;
        case 2:
        case 3:
            x_posations = {k * kLaneCos30, k * kLaneCos150};
            time = first_time_2;
            break;
        case 4:
        case 5:
            x_posations = {k * kLaneCos90, k * kLaneCos30, k * kLaneCos150};
            time = first_time_3;
            break;
        case 6:
            x_posations = {k * kLaneCos90};
            time = first_time_6;
            break;
        default:
            // An unknown step keeps the previous lanes and countdown; onFrame() does not spawn for
            // such a step anyway.
            return;
    }
    noLanesReported_ = false;
}

void BallCreter::setBallColor() {
    constexpr std::string_view kOperation = "setBallColor";
    KelvoLogger::DebugLog("ballcreter setBallColor");
    if (!main_Ring_script) {
        logError(kOperation, "has no Main_Ring");
        return;
    }
    const std::vector<engine::Color>& colours = main_Ring_script->color_seted;
    const int n = static_cast<int>(colours.size());
    if (n == 0) {
        logError(kOperation, "the ring's color_seted is empty; the ball keeps its colour");
        return;
    }
    // The last entry is never drawn.
    auto draw = [&] { return engine().random().range(0, n - 1); };
    int r = draw();
    // x1 counts the repeats accepted since the last forced change or change_step(); a draw that
    // differs by itself does not reset it. With numDupClrBall at 1, the first repeat passes and
    // makes x1 1, and the second is redrawn and puts it back to 0. As lastBallColorId starts at 0,
    // a very first draw of 0 counts as a repeat too.
    if (r == lastBallColorId) {
        if (x1 < numDupClrBall) {
            ++x1;
        } else if (n - 1 > 1) {
            // The loop can end only because at least two indices can be drawn, which the condition
            // above ensures.
            while (r == lastBallColorId)
                r = draw();
            x1 = 0;
        }
        // With one colour to draw from there is no other: the repeat stands.
    }
    KelvoLogger::DebugLog("x1 is : " + std::to_string(x1));
    engine::SpriteRenderer* sprite = ball ? ball->get<engine::SpriteRenderer>() : nullptr;
    if (sprite == nullptr) {
        logError(kOperation, ball ? "ball " + ball->name() + " has no sprite" : "has no ball");
    } else {
        sprite->color = colours[static_cast<std::size_t>(r)];
    }
    // Recorded even when no sprite was painted, so the repeat rule follows the draws and not the
    // visible balls.
    lastBallColorId = r;
}

void BallCreter::remove_Childs(bool fade) {
    engine::Object& spawner = object();
    const std::size_t count = spawner.childCount();
    for (std::size_t i = 0; i < count && i < spawner.childCount(); ++i) {
        engine::Object& child = spawner.child(i);
        // Balls that have hit a segment carry another tag by now and are left to their own
        // animations.
        if (!child.compareTag("ball"))
            continue;
        if (!fade) {
            child.destroy();
        } else if (auto* animator = child.get<engine::Animator>()) {
            animator->setTrigger("remove");
        } else {
            logError("remove_Childs", "ball " + child.name() + " has no animator");
        }
    }
}

// Both flags are needed: the spawner's stops the countdown, and each ball's stops its movement.
void BallCreter::setGmRunning(bool gmRunning) {
    gm_runing = gmRunning;
    for (Ball* b : object().getAllInChildren<Ball>(true))
        b->gm_running = gmRunning;
}

// Touches animators only; falling and spawning go on unless setGmRunning() is called as well.
void BallCreter::setPaused(bool isPaused) {
    const char* trigger = isPaused ? "pause" : "run";
    for (const auto& child : object().children()) {
        for (engine::Animator* animator : child->getAllInChildren<engine::Animator>())
            animator->setTrigger(trigger);
    }
}

std::optional<BallCreter::SpeedRange> BallCreter::speedRange(std::int32_t step) const {
    switch (step) {
        case 1:
            return SpeedRange{min_spd_1, max_spd_1};
        case 2:
            return SpeedRange{min_spd_2, max_spd_2};
        case 3:
            return SpeedRange{min_spd_3, max_spd_3};
        case 4:
            return SpeedRange{min_spd_4, max_spd_4};
        case 5:
            return SpeedRange{min_spd_5, max_spd_5};
        case 6:
            return SpeedRange{min_spd_6, max_spd_6};
        default:
            return std::nullopt;
    }
}

}  // namespace melorix
