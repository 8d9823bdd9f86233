#include "app/autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "app/run_recorder.h"
#include "app/runner.h"
#include "engine/animator.h"
#include "engine/render.h"
#include "game/config/scene_manager.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"

namespace app {
namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
// A crossing this near a segment's edge (degrees) might meet either neighbour.
constexpr float kEdgeDegrees = 6.0f;
// A crossing this near a boundary is the gap itself.
constexpr float kGapDegrees = 1.0f;
// A ball is judged when it touches the segment's outer edge, some way above the circle.
constexpr float kContactFraction = 0.35f;

float wrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    if (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

// The bot plays by hue: a segment's alpha moves while it shows and hides.
bool sameHue(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db < 1e-6f;
}

enum class Crossing { Hit, Gap, Unsure };

Crossing check(const RingView& ring, float angle, float extraTurn, std::size_t& segment) {
    const auto n = static_cast<int>(ring.segments.size());
    const float half = static_cast<float>(360 / n) / 2.0f;
    float best = 360.0f;
    for (std::size_t i = 0; i < ring.segments.size(); ++i) {
        const float d = std::abs(wrap180(angle - ring.segments[i].angle - extraTurn));
        if (d < best) {
            best = d;
            segment = i;
        }
    }
    if (best <= half - kEdgeDegrees)
        return Crossing::Hit;
    if (best >= half - kGapDegrees)
        return Crossing::Gap;
    return Crossing::Unsure;
}

struct Option {
    int turns = 0;       // net presses from now (left positive)
    float frames = 0.0;  // frames until the ball is judged with the ring so turned
};

struct Search {
    const std::vector<std::vector<Option>>& options;
    float framesPerTurn;
    int bestDepth = 0;
    int bestTotal = 0;
    int bestFirst = 0;

    // Ball j with the ring at `turns`, reached at frame `ready`; the ball before is judged at
    // frame `lastContact`.
    void run(std::size_t j, int turns, float ready, float lastContact, int total, int first) {
        const int depth = static_cast<int>(j);
        if (depth > bestDepth || (depth == bestDepth && total < bestTotal)) {
            bestDepth = depth;
            bestTotal = total;
            bestFirst = first;
        }
        if (j == options.size())
            return;
        for (const Option& option : options[j]) {
            const int moves = std::abs(option.turns - turns);
            // A turn starts once the ring is at rest and the ball before has been judged.
            const float reached = moves == 0 ? ready
                                             : std::max(ready, lastContact + 1.0f) +
                                                   static_cast<float>(moves) * framesPerTurn;
            if (reached > option.frames)
                continue;
            run(j + 1, option.turns, reached, std::max(lastContact, option.frames), total + moves,
                j == 0 ? option.turns : first);
        }
    }
};

}  // namespace

std::optional<Meeting> segmentMet(const RingView& ring, float laneX, float extraTurn) {
    if (ring.segments.empty() || ring.radius <= 0.0f || std::abs(laneX) >= ring.radius)
        return std::nullopt;
    const float upper = std::acos(laneX / ring.radius) * kDegrees;
    std::size_t segment = 0;
    switch (check(ring, upper, extraTurn, segment)) {
        case Crossing::Hit:
            return Meeting{segment, upper};
        case Crossing::Unsure:
            return std::nullopt;
        case Crossing::Gap:
            break;
    }
    if (check(ring, -upper, extraTurn, segment) == Crossing::Hit)
        return Meeting{segment, -upper};
    return std::nullopt;
}

int planTurns(const RingView& ring, const std::vector<BallView>& balls,
              const PlannerSettings& settings) {
    if (ring.segments.empty() || balls.empty())
        return 0;
    // Every orientation one press apart, up to half a circle either way.
    const int reach =
        ring.turnDegrees > 0.0f ? static_cast<int>(std::ceil(180.0f / ring.turnDegrees)) : 0;
    std::vector<const BallView*> order;
    for (const BallView& ball : balls)
        order.push_back(&ball);
    std::stable_sort(order.begin(), order.end(), [](const BallView* a, const BallView* b) {
        return a->y / std::max(a->speed, 1e-6f) < b->y / std::max(b->speed, 1e-6f);
    });
    if (static_cast<int>(order.size()) > settings.lookahead)
        order.resize(static_cast<std::size_t>(settings.lookahead));

    std::vector<std::vector<Option>> options;
    for (const BallView* ball : order) {
        std::vector<Option> fits;
        for (int k = -reach; k <= reach; ++k) {
            const float extra = static_cast<float>(k) * ring.turnDegrees;
            const auto met = segmentMet(ring, ball->x, extra);
            if (!met || !sameHue(ring.segments[met->segment].color, ball->color))
                continue;
            const float contact =
                ring.radius * (std::sin(met->angle / kDegrees) + kContactFraction);
            const float frames =
                (ball->y - contact) / std::max(ball->speed, 1e-6f) * settings.framesPerSecond;
            fits.push_back({k, frames});
        }
        // Fewest presses first, so that equal plans keep the ring still.
        std::stable_sort(fits.begin(), fits.end(), [](const Option& a, const Option& b) {
            return std::abs(a.turns) < std::abs(b.turns);
        });
        options.push_back(std::move(fits));
    }
    Search search{options, settings.framesPerTurn};
    search.run(0, 0, 0.0f, -1.0f, 0, 0);
    if (search.bestDepth > 0)
        return search.bestFirst;
    // No plan serves the next ball in time: try for it anyway, as a player would.
    return options.front().empty() ? 0 : options.front().front().turns;
}

// --- the bot ------------------------------------------------------------------------------

namespace {

// Degrees in a turn trigger's name ("L90" → 90); 0 when it names none.
float turnAngle(const std::string& trigger) {
    if (trigger.size() < 2)
        return 0.0f;
    int degrees = 0;
    const char* last = trigger.data() + trigger.size();
    const auto [end, error] = std::from_chars(trigger.data() + 1, last, degrees);
    return error == std::errc() && end == last ? static_cast<float>(degrees) : 0.0f;
}

}  // namespace

Autoplay::Autoplay(AutoplaySettings settings) : settings_(std::move(settings)) {}

engine::FrameInput Autoplay::decide(const engine::Engine& engine) {
    engine::FrameInput input;
    if (levelController(engine) == nullptr)
        return input;
    dialogs(engine, input);
    if (input.clicks.empty())
        turn(engine, input);
    return input;
}

bool Autoplay::click(const engine::Engine& engine, const std::string& button,
                     engine::FrameInput& input) {
    const auto point = buttonScreenPoint(engine, button);
    if (!point)
        return false;
    input.clicks.push_back(*point);
    ++clicks_;
    return true;
}

void Autoplay::dialogs(const engine::Engine& engine, engine::FrameInput& input) {
    const melorix::Gm_Maneger& gm = *levelController(engine);
    std::string shown = shownDialog(gm.firedTriggers());
    if (gm.help_opened)
        shown = "guide";
    else if (shown == "guide")
        shown.clear();
    const std::int64_t frame = engine.time().frameCount;
    if (shown != dialog_) {
        dialog_ = shown;
        dialogSince_ = frame;
    }
    if (dialog_.empty() || frame - dialogSince_ < settings_.dialogFrames)
        return;
    const AutoplayButtons& b = settings_.buttons;
    const std::string* button = nullptr;
    if (dialog_ == "start")
        button = &b.start;
    else if (dialog_ == "guide")
        button = &b.guideClose;
    else if (dialog_ == "lose")
        button = &b.restart;
    else if (dialog_ == "win")
        button = &b.winRestart;
    else if (dialog_ == "next")
        button = &b.next;
    else if (dialog_ == "pause")
        button = &b.resume;
    if (button != nullptr && click(engine, *button, input))
        dialogSince_ = frame;  // give the press time to take effect before pressing again
}

void Autoplay::turn(const engine::Engine& engine, engine::FrameInput& input) {
    const melorix::Gm_Maneger& gm = *levelController(engine);
    const auto* ring = engine.findObjectOfType<melorix::Main_Ring>();
    if (ring == nullptr || ring->object().parent() == nullptr)
        return;
    const engine::Object& ringObject = ring->object();
    const auto* controller = ringObject.parent()->get<melorix::MainRing_Controler>();
    const auto* animator = ringObject.parent()->get<engine::Animator>();
    if (controller == nullptr || animator == nullptr || animator->controller() == nullptr ||
        animator->controller()->layers.empty())
        return;
    const std::int64_t frame = engine.time().frameCount;
    const double now = engine.time().time;

    // A turn runs while the turner is away from its resting state or has a press pending.
    const auto& layer = animator->controller()->layers.front();
    const std::string& rest = layer.defaultState.empty() && !layer.states.empty()
                                  ? layer.states.front().name
                                  : layer.defaultState;
    const melorix::SubLevel* sub =
        controller->lvl != nullptr ? controller->lvl->GetSubLevel(gm.curent_step) : nullptr;
    const bool pending = sub != nullptr && (animator->triggerPending(sub->animationLeft) ||
                                            animator->triggerPending(sub->animationRight));
    const bool running = pending || animator->currentState() != rest;
    if (running) {
        turning_ = true;
        return;
    }
    if (turning_ && pressFrame_) {
        planner_.framesPerTurn = static_cast<float>(frame - *pressFrame_);
        pressFrame_.reset();
    }
    turning_ = false;

    // Forget balls that are gone; note the new ones.
    std::erase_if(seen_, [](const Seen& s) { return !s.ball; });
    const engine::Vec2 centre = ringObject.worldPosition();
    std::vector<BallView> balls;
    for (engine::Object* object : engine.findAllWithTag("ball")) {
        const auto* ball = object->get<melorix::Ball>();
        const auto* sprite = object->get<engine::SpriteRenderer>();
        if (ball == nullptr || sprite == nullptr || !object->activeInHierarchy() ||
            ball->spd <= 0.0f)
            continue;
        auto it = std::find_if(seen_.begin(), seen_.end(),
                               [object](const Seen& s) { return s.ball.get() == object; });
        if (it == seen_.end()) {
            seen_.push_back({engine::ObjectRef(object), now});
            it = std::prev(seen_.end());
        }
        if (now - it->since < settings_.reactionSeconds)
            continue;
        const engine::Vec2 p = object->worldPosition();
        balls.push_back({p.x - centre.x, p.y - centre.y, ball->spd, sprite->color});
    }
    if (!controller->can_tuch_to_rotate || !gm.gm_runing || balls.empty() || sub == nullptr)
        return;

    RingView view;
    const float expected = ring->radius * ringObject.worldScale().x;
    float total = 0.0f;
    for (const auto& child : ringObject.children()) {
        const auto* sprite = child->get<engine::SpriteRenderer>();
        if (sprite == nullptr || !sprite->isActiveAndEnabled() || child->destroyRequested())
            continue;
        const engine::Vec2 p = child->worldPosition();
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance < 0.5f * std::abs(expected))
            continue;  // waiting at the centre, not laid out
        view.segments.push_back({std::atan2(dy, dx) * kDegrees, sprite->color});
        total += distance;
    }
    if (view.segments.empty())
        return;
    view.radius = total / static_cast<float>(view.segments.size());
    view.turnDegrees = turnAngle(sub->animationLeft);
    const int presses = planTurns(view, balls, planner_);
    if (presses == 0)
        return;
    input.keysDown.push_back(presses > 0 ? engine::Key::Left : engine::Key::Right);
    pressFrame_ = frame;
    ++turnPresses_;
}

}  // namespace app
