/*
 * Small components that give the testbed its motion, input and counting. The counting ones raise a
 * shared TestbedStats through a pointer and write the new total to a label; either pointer may be
 * null. Components that need a sibling, such as a body or an animator, look it up at the moment of
 * use and skip that work when it is absent.
 */
#include "scenes/testbed_behaviours.h"

#include <cmath>
#include <numbers>

#include "engine/animator.h"
#include "engine/audio.h"
#include "scenes/kit/clips.h"

namespace melorix::scenes {

using engine::Key;
using engine::Vec2;

// The subscription is keyed by this, the key onDestroy uses to remove it; otherwise the button
// could call into a destroyed counter. Without stats the label keeps showing 0.
void ClickCounter::onStart() {
    if (auto* button = object().get<engine::ui::Button>()) {
        button->onClick.subscribe(this, [this] {
            const int clicks = stats ? ++stats->clicks : 0;
            if (label)
                label->text = "Clicks: " + std::to_string(clicks);
        });
    }
}

void ClickCounter::onDestroy() {
    if (auto* button = object().get<engine::ui::Button>())
        button->onClick.unsubscribe(this);
}

// Offered in onCreate so that the name is in place early: the pulse clip has an event at time 0.
void PhaseText::onCreate() {
    offer("showPhase", std::function<void(std::string)>([this](const std::string& phase) {
              const int count = stats ? ++stats->animationEvents : 0;
              if (auto* text = object().get<engine::ui::Text>())
                  text->text = "Animator event: " + phase + " (#" + std::to_string(count) + ")";
          }));
}

void SensorReport::onTriggerEnter(engine::Collider2D& other) {
    const int contacts = stats ? ++stats->contacts : 0;
    if (label) {
        label->text = "Sensor contacts: " + std::to_string(contacts) +
                      " (last: " + other.object().name() + ")";
    }
}

// Acts only once the centre is below floorY; a body exactly at floorY keeps falling.
void Respawner::onFrame() {
    if (object().worldPosition().y >= floorY)
        return;
    object().worldPosition(start);
    object().worldRotation(0.0f);
    // Without this the speed of one fall would carry into the next, and the body would drop faster
    // each time.
    if (auto* body = object().get<engine::Rigidbody2D>())
        body->velocity({0.0f, 0.0f});
}

// Position comes from the clock and not from adding steps, so frame rate causes no drift. Whole
// turns are dropped in double before the cast, which keeps the angle precise in long runs. At 6 s
// with a 2.5 s period, turns is 2.4, the fraction 0.4 and the angle 144 degrees. periodSeconds
// must not be 0.
void Orbiter::onFrame() {
    const double turns = engine().time().time / periodSeconds;
    const float angle = static_cast<float>(2.0 * std::numbers::pi * (turns - std::floor(turns)));
    object().worldPosition(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
}

void Burster::onFrame() {
    const double now = engine().time().time;
    const bool pressed = engine().input().keyDown(Key::B);
    if (now < next_ && !pressed)
        return;
    // A key press also restarts the wait, so the next timed burst comes a full interval after the
    // press.
    next_ = now + intervalSeconds;
    if (auto* particles = object().get<engine::ParticleSystem>())
        particles->play();
    if (auto* sound = object().get<engine::AudioPlayer>(); sound != nullptr && pressed)
        sound->play();
}

void PlayOnStart::onStart() {
    if (auto* player = object().get<engine::AudioPlayer>())
        player->play();
}

// Focus is reported only through the signal, so describe is called once here to fill the label
// before any change.
void RingTurner::onStart() {
    engine().focusChanged().subscribe(this, [this](bool focused) {
        focused_ = focused;
        describe();
    });
    describe();
}

void RingTurner::onDestroy() {
    engine().focusChanged().unsubscribe(this);
}

void RingTurner::onFrame() {
    const engine::Input& input = engine().input();
    static constexpr std::pair<Key, const char*> kNamed[] = {
        {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"},       {Key::Down, "Down"},
        {Key::B, "B"},       {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Escape, "Escape"}};
    // If several keys go down in one frame, the last in table order stays on the label: Left with
    // B shows "B".
    for (const auto& [key, name] : kNamed) {
        if (input.keyDown(key)) {
            lastKey_ = name;
            describe();
        }
    }
    if (auto* turns = object().get<engine::Animator>()) {
        // The two checks are independent, so pressing both keys in one frame sets both triggers.
        if (input.keyDown(Key::Left))
            turns->setTrigger(kit::turnTrigger(kit::Turn::Left, stepDegrees));
        if (input.keyDown(Key::Right))
            turns->setTrigger(kit::turnTrigger(kit::Turn::Right, stepDegrees));
    }
    if (input.keyDown(Key::Escape))
        engine().requestQuit();
}

void RingTurner::describe() {
    if (label) {
        label->text =
            std::string("Last key: ") + lastKey_ + "   Window focus: " + (focused_ ? "yes" : "no");
    }
}

// Bounces off triggers only. The sideways speed is kept and the vertical speed replaced, so each
// bounce leaves equally fast however hard the body fell.
void Bouncer::onTriggerEnter(engine::Collider2D& other) {
    auto* body = object().get<engine::Rigidbody2D>();
    if (body == nullptr || !other.isTrigger())
        return;
    body->velocity({body->velocity().x, speed});
}

// Follows the first touch and ignores others. With no touch the sprite is hidden and stays where
// it was.
void PointerMarker::onFrame() {
    auto* sprite = object().get<engine::SpriteRenderer>();
    const auto& touches = engine().input().touches();
    if (sprite == nullptr)
        return;
    sprite->enabled(!touches.empty());
    if (!touches.empty())
        object().worldPosition(engine().screenToWorld(touches.front().position));
}

void HorizontalGradient::modifyMesh(std::vector<engine::ui::UIVertex>& vertices) {
    // The quad runs lower left, upper left, upper right, lower right.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Relies on four vertices per quad in the order above: indices 0 and 1 take left, 2 and 3
        // take right, and the blend between them makes the gradient.
        engine::Color c = (i % 4) < 2 ? left : right;
        // The vertex's own alpha still counts, so a faded graphic stays faded: 128 with a colour
        // alpha of 1 gives about 0.5. Its red, green and blue are replaced.
        c.a *= vertices[i].color.a / 255.0f;
        vertices[i].color = engine::ui::toColor32(c);
    }
}

}  // namespace melorix::scenes
