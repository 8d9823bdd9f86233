/*
 * Moves one ball from spawn to contact and settles the result. At start it takes its colour from
 * its own sprite and its step and speed from the spawner above it; each frame it then either falls
 * or sits on the segment that caught it. A trigger contact compares the two colours, retags the
 * ball, and tells the level controller to score or to end the run. The retagging also takes the
 * ball out of the spawner's clean-up, which looks for the tag "ball"; from then on the offered
 * methods can stop or destroy it.
 */
#include "game/gameplay/ball.h"

#include <string>
#include <string_view>

#include "engine/animator.h"
#include "game/audio/audio_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/gm_maneger.h"

namespace melorix {
namespace {

void logError(std::string_view operation, const std::string& message) {
    KelvoLogger::ErrorLog("kelvo-script: Ball." + std::string(operation) + " " + message);
}

void playSound(std::string_view name) {
    if (AudioManeger* audio = AudioManeger::instance())
        audio->play(name);
}

}  // namespace

// The limit allows for rounding only: a single component may differ by just under 0.00001. One
// step of an 8-bit channel, 1/255 or about 0.0039, squares to about 0.000015 and already counts as
// another colour.
bool sameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

engine::Gradient Ball::createGradiantColorforTrail(const engine::Color& ball_color) {
    engine::Gradient gradient;
    gradient.colorKeys = {{ball_color, 0.0f}, {engine::Color::black(), 1.0f}};
    gradient.alphaKeys = {{0.8f, 0.0f}, {0.7f, 0.3f}, {0.0f, 1.0f}};
    return gradient;
}

void Ball::onCreate() {
    offer("setSpd_0", &Ball::setSpd_0);
    offer("desttroy", &Ball::desttroy);
}

void Ball::onStart() {
    engine::Object* controller = engine().findWithTag("gm_maneger");
    Gm_Maneger_script = controller != nullptr ? controller->get<Gm_Maneger>() : nullptr;
    ballCreter_script = object().getInParent<BallCreter>(true);
    // Contacts are judged by this copy, so the sprite must have its final colour by now; painting
    // it later changes the look but not the match.
    if (const auto* sprite = object().get<engine::SpriteRenderer>())
        gm_color = sprite->color;
    else
        logError("onStart", object().name() + " has no sprite");
    if (auto* trail = object().get<engine::TrailRenderer>())
        trail->colorGradient = createGradiantColorforTrail(gm_color);
    if (!ballCreter_script) {
        logError("onStart", object().name() + " has no BallCreter above it and does not fall");
        return;
    }
    curent_step = ballCreter_script->curent_step;
    // A step outside 1 to 6 has no range, so spd stays 0 and the ball hangs where it was made.
    if (auto range = ballCreter_script->speedRange(curent_step))
        spd = engine().random().range(range->min, range->max);
}

void Ball::onFrame() {
    if (!gm_running)
        return;
    // A caught ball takes the segment's position anew each frame, so it follows the segment as
    // that moves. This comes after the gm_running test, so a stopped ball neither falls nor rides.
    if (go_to_ring) {
        if (ring) {
            object().worldPosition(ring->worldPosition());
        } else if (!lostRingReported_) {
            // The segment went (the ring was trimmed): the ball stays where it was.
            logError("onFrame", object().name() + " lost the segment it was riding");
            lostRingReported_ = true;
        }
        return;
    }
    const engine::Vec2 at = object().worldPosition();
    object().worldPosition({at.x, at.y - spd * engine().time().deltaTime});
}

void Ball::onTriggerEnter(engine::Collider2D& other) {
    constexpr std::string_view kOperation = "onTriggerEnter";
    engine::Object& segment = other.object();
    // Scoring or ending the run happens once per ball: both outcomes below change the tag, so a
    // later contact skips this block. A segment without a sprite leaves the tag alone, and the
    // next contact is judged afresh.
    if (object().compareTag("ball")) {
        const auto* segmentSprite = segment.get<engine::SpriteRenderer>();
        if (segmentSprite == nullptr) {
            logError(kOperation, "segment " + segment.name() + " has no sprite");
        } else if (sameColor(segmentSprite->color, gm_color)) {
            KelvoLogger::DebugLog("ball collision");
            go_to_ring = true;
            ring = &segment;
            makeRingVfx(segment, segmentSprite->color);
            setTrigger("start_anim");
            object().tag("ball_to_ring");
            if (Gm_Maneger_script)
                Gm_Maneger_script->add_score(1);
            else
                logError(kOperation, "has no Gm_Maneger to score the catch");
            KelvoLogger::DebugLog("ball collision end");
        } else {
            playSound("ball to ring false");
            // go_to_ring stays false here, so the ball does not ride the segment; it goes on
            // falling until setSpd_0() or gm_running stops it.
            ring = &segment;
            makeRingVfx(segment, segmentSprite->color);
            object().tag("ball_to_ring_false");
            setTrigger("ball_to_false_ring");
            if (!Gm_Maneger_script)
                logError(kOperation, "has no Gm_Maneger to end the run");
            else if (Gm_Maneger_script->curent_step <= 3)
                Gm_Maneger_script->lose();
            else
                Gm_Maneger_script->win();
        }
    }
    KelvoLogger::DebugLog("ball collision time 0");
    // Outside the tag test, so the tail is cut on every contact, whatever the colours were.
    if (auto* trail = object().get<engine::TrailRenderer>())
        trail->time = 0.0f;
    KelvoLogger::DebugLog("ball collision time 0 set");
}

void Ball::makeRingVfx(const engine::Object& segment, const engine::Color& colour) {
    if (!ring_vfx) {
        logError("onTriggerEnter", "has no ring-hit effect template");
        return;
    }
    engine::Object& vfx = engine().instantiate(ring_vfx, segment.worldPosition());
    if (auto* sprite = vfx.get<engine::SpriteRenderer>())
        sprite->color = colour;
    else
        logError("onTriggerEnter", "ring-hit effect " + vfx.name() + " has no sprite");
}

void Ball::setTrigger(const char* trigger) {
    if (auto* animator = object().get<engine::Animator>())
        animator->setTrigger(trigger);
    else
        logError("onTriggerEnter", object().name() + " has no animator");
}

void Ball::setSpd_0() {
    KelvoLogger::DebugLog("ball setSpd_0");
    spd = 0.0f;
}

void Ball::desttroy() {
    KelvoLogger::DebugLog("ball desttroy");
    object().destroy();
}

}  // namespace melorix
