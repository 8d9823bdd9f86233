#include "app/autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "app/run_recorder.h"
#include "app/runner.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/config/global_config.h"
#include "game/config/scene_manager.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/menus/nuovo_level_manager.h"
#include "scenes/menu.h"
#include "scenes/menu_daily_panel.h"

namespace app {
namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
// A crossing this near an arc's end (degrees) might meet either neighbour.
constexpr float kEdgeDegrees = 6.0f;
// A lane this near a disc's edge (fraction of the two radii) might miss it or meet another.
constexpr float kEdgeFraction = 0.8f;
// An arc's band reaches this far out of its circle (fraction of the radius).
constexpr float kBandFraction = 0.125f;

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

// Which arc covers a point of the circle.
// `edge`: the margin kept from an arc's ends (0: the plain arc).
Crossing arcAt(const RingView& ring, float angle, float extraTurn, float edge,
               std::size_t& segment) {
    const auto n = static_cast<int>(ring.segments.size());
    bool unsure = false;
    for (std::size_t i = 0; i < ring.segments.size(); ++i) {
        const SegmentView& s = ring.segments[i];
        const float half = (s.arcDegrees > 0.0f ? s.arcDegrees : static_cast<float>(360 / n)) / 2;
        const float d = std::abs(wrap180(angle - s.angle - extraTurn));
        if (d <= half - edge) {
            segment = i;
            return Crossing::Hit;
        }
        unsure = unsure || d < half + edge;
    }
    return unsure ? Crossing::Unsure : Crossing::Gap;
}

std::optional<Meeting> arcMet(const RingView& ring, float laneX, float extraTurn, float ballRadius,
                              bool strict) {
    // The ball touches an upper arc where its centre is the band's outer radius plus its own
    // from the ring's centre, and a lower one (past a gap) at the inner radius less its own.
    const float half = ring.band > 0.0f ? ring.band / 2.0f : ring.radius * kBandFraction;
    const float outer = ring.radius + half + ballRadius;
    const float inner = std::max(0.0f, ring.radius - half - ballRadius);
    if (std::abs(laneX) >= outer)
        return std::nullopt;
    std::size_t segment = 0;
    for (const float reach : {outer, -inner}) {
        if (std::abs(laneX) >= std::abs(reach))
            break;
        const float y = std::copysign(std::sqrt(reach * reach - laneX * laneX), reach);
        const float angle = std::atan2(y, laneX) * kDegrees;
        switch (arcAt(ring, angle, extraTurn, strict ? kEdgeDegrees : 0.0f, segment)) {
            case Crossing::Hit:
                return Meeting{segment, y};
            case Crossing::Unsure:
                return std::nullopt;
            case Crossing::Gap:
                break;
        }
    }
    return std::nullopt;
}

std::optional<Meeting> discMet(const RingView& ring, float laneX, float extraTurn, float ballRadius,
                               bool strict) {
    std::optional<Meeting> best;
    bool unsure = false;
    for (std::size_t i = 0; i < ring.segments.size(); ++i) {
        const SegmentView& s = ring.segments[i];
        const float a = (s.angle + extraTurn) / kDegrees;
        const float reach = s.discRadius + ballRadius;
        const float dx = std::abs(laneX - ring.radius * std::cos(a));
        if (dx >= reach)
            continue;
        const float y = ring.radius * std::sin(a) + std::sqrt(reach * reach - dx * dx);
        if (best && y < best->contactY)
            continue;
        best = Meeting{i, y};
        unsure = strict && dx > kEdgeFraction * reach;
    }
    if (unsure)
        return std::nullopt;
    return best;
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

std::optional<Meeting> segmentMet(const RingView& ring, float laneX, float extraTurn,
                                  float ballRadius, bool strict) {
    if (ring.segments.empty() || ring.radius <= 0.0f)
        return std::nullopt;
    if (ring.segments.front().discRadius > 0.0f)
        return discMet(ring, laneX, extraTurn, ballRadius, strict);
    return arcMet(ring, laneX, extraTurn, ballRadius, strict);
}

bool turnIsSafe(const RingView& ring, const std::vector<BallView>& balls, int direction,
                const PlannerSettings& settings) {
    constexpr float kSampleDegrees = 3.0f;
    const float frames = settings.framesPerTurn + 2.0f;
    for (const BallView& ball : balls) {
        const float low = ball.y - ball.speed * frames / settings.framesPerSecond;
        for (float turned = kSampleDegrees; turned <= ring.turnDegrees; turned += kSampleDegrees) {
            const auto met = segmentMet(ring, ball.x, static_cast<float>(direction) * turned,
                                        ball.radius, false);
            if (met && met->contactY >= low && met->contactY <= ball.y &&
                !sameHue(ring.segments[met->segment].color, ball.color))
                return false;
        }
    }
    return true;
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
    std::vector<std::vector<Option>> options;
    for (const BallView* ball : order) {
        std::vector<Option> fits;
        for (int k = -reach; k <= reach; ++k) {
            const float extra = static_cast<float>(k) * ring.turnDegrees;
            const auto met = segmentMet(ring, ball->x, extra, ball->radius);
            if (!met || !sameHue(ring.segments[met->segment].color, ball->color))
                continue;
            const float frames =
                (ball->y - met->contactY) / std::max(ball->speed, 1e-6f) * settings.framesPerSecond;
            fits.push_back({k, frames});
        }
        // A ball no orientation serves (one falling past the ring, or through it) leaves the
        // plan to the others.
        if (fits.empty())
            continue;
        // Fewest presses first, so that equal plans keep the ring still.
        std::stable_sort(fits.begin(), fits.end(), [](const Option& a, const Option& b) {
            return std::abs(a.turns) < std::abs(b.turns);
        });
        options.push_back(std::move(fits));
        if (static_cast<int>(options.size()) == settings.lookahead)
            break;
    }
    if (options.empty())
        return 0;
    Search search{options, settings.framesPerTurn};
    search.run(0, 0, 0.0f, -1.0f, 0, 0);
    // No plan serves the next ball in time: try for it anyway, as a player would.
    const int turns = search.bestDepth > 0 ? search.bestFirst : options.front().front().turns;
    // Not now if the turn would sweep a wrong colour into a ball on its way.
    if (turns != 0 && !turnIsSafe(ring, balls, turns > 0 ? 1 : -1, settings))
        return 0;
    return turns;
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

Autoplay::Autoplay(AutoplaySettings settings)
    : settings_(std::move(settings)),
      minigames_(settings_.reactionSeconds),
      personRandom_(settings_.person.seed ^ 0x706572736f6eull) {}

double Autoplay::drawReaction() {
    if (!settings_.person.enabled)
        return settings_.reactionSeconds;
    const auto spread = static_cast<float>(settings_.person.reactionSpread);
    return settings_.reactionSeconds * personRandom_.range(1.0f - spread, 1.0f + spread);
}

engine::Color Autoplay::readColour(Seen& seen, const engine::Color& actual, double now) {
    if (!settings_.person.enabled)
        return actual;
    if (!seen.readYet) {
        seen.readYet = true;
        if (personRandom_.value() < static_cast<float>(settings_.person.misreadRate)) {
            // Taken for another colour of the ring until a second look, a reaction later.
            std::vector<engine::Color> others;
            for (const SegmentView& segment : view_.segments) {
                const bool known = std::any_of(others.begin(), others.end(), [&](const auto& c) {
                    return sameHue(c, segment.color);
                });
                if (!known && !sameHue(segment.color, actual))
                    others.push_back(segment.color);
            }
            if (!others.empty()) {
                const int pick = personRandom_.range(0, static_cast<int>(others.size()));
                seen.misreadAs = others[static_cast<std::size_t>(pick)];
                seen.misreadUntil = now + std::max(seen.reaction, 0.2);
            }
        }
    }
    return now < seen.misreadUntil ? seen.misreadAs : actual;
}

void Autoplay::tapBurst(double now, engine::FrameInput& input) {
    if (now + 1e-9 < burstNext_)
        return;
    input.keysDown.push_back(burstKey_);
    --burstLeft_;
    burstNext_ = now + settings_.person.tapSeconds;
    ++turnPresses_;
}

melorix::Gm_Maneger* Autoplay::controller(const engine::Engine& engine) {
    melorix::Gm_Maneger* found = controller_.get();
    if (found == nullptr || !found->object().activeInHierarchy() ||
        found->object().tag() != "gm_maneger") {
        found = levelController(engine);
        controller_ = found;
    }
    return found;
}

melorix::Main_Ring* Autoplay::ring(const engine::Engine& engine) {
    melorix::Main_Ring* found = ring_.get();
    if (found == nullptr || !found->object().activeInHierarchy()) {
        found = engine.findObjectOfType<melorix::Main_Ring>();
        ring_ = found;
    }
    return found;
}

const std::vector<engine::Object*>& Autoplay::ballObjects(const engine::Engine& engine) {
    if (ballsEngine_ != &engine || ballsVersion_ != engine.hierarchyVersion()) {
        ballObjects_ = engine.findAllWithTag("ball");
        ballsEngine_ = &engine;
        ballsVersion_ = engine.hierarchyVersion();
    }
    return ballObjects_;
}

engine::FrameInput Autoplay::decide(const engine::Engine& engine) {
    engine::FrameInput input;
    if (engine.activeSceneIndex() == melorix::scenes::kMenuScene) {
        menu(engine, input);
        return input;
    }
    const melorix::Gm_Maneger* gm = controller(engine);
    if (gm == nullptr)
        return input;
    if (auto minigame = minigames_.decide(engine, *gm)) {
        // The dialog under the minigame waits its full time again once the minigame is done.
        dialogSince_ = engine.time().frameCount;
        clicks_ += static_cast<std::int64_t>(minigame->clicks.size());
        return std::move(*minigame);
    }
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
    const melorix::Gm_Maneger& gm = *controller(engine);
    std::string shown = dialogWatch_.shown(gm.firedTriggers(), gm.firedTriggersEpoch());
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

void Autoplay::menu(const engine::Engine& engine, engine::FrameInput& input) {
    namespace names = melorix::scenes::menu_buttons;
    const std::int64_t frame = engine.time().frameCount;
    auto* menu = engine.findObjectOfType<melorix::NuovoLevelManager>();
    if (menu == nullptr)
        return;
    if (menu_.get() != menu) {
        menu_ = menu;
        menuSince_ = frame;
        dailyCardPressed_ = false;
    }
    if (frame - menuSince_ < settings_.dialogFrames)
        return;
    std::string button;
    if (const engine::Object* daily = menu->DailyRewardPanel.get(); daily && daily->activeSelf()) {
        const auto rewards = melorix::GlobalConfig::RewardConfig();
        const melorix::DailyReward* due = rewards ? rewards->GetCurrentDailyReward() : nullptr;
        if (due != nullptr && !dailyCardPressed_) {
            button = melorix::scenes::daily_buttons::kCardPrefix + std::to_string(due->Order);
            dailyCardPressed_ = true;
        } else {
            button = std::string(names::kDailyClose);
        }
    } else if (const engine::Object* grid = menu->ParentPanel.get()) {
        for (const auto& level : grid->children()) {
            const engine::Object* price = level->findChild("Price");
            if (!level->destroyRequested() && (price == nullptr || !price->activeSelf())) {
                button = level->name();
                break;
            }
        }
    }
    if (!button.empty() && click(engine, button, input))
        menuSince_ = frame;  // give the press time to take effect before pressing again
}

void Autoplay::turn(const engine::Engine& engine, engine::FrameInput& input) {
    const melorix::Gm_Maneger& gm = *controller(engine);
    const auto* ring = this->ring(engine);
    if (ring == nullptr || ring->object().parent() == nullptr)
        return;
    const engine::Object& ringObject = ring->object();
    const auto* controller = ringObject.parent()->get<melorix::MainRing_Controler>();
    const auto* animator = ringObject.parent()->get<engine::Animator>();
    if (controller == nullptr || animator == nullptr || animator->controller() == nullptr ||
        animator->controller()->layers.empty())
        return;
    const double now = engine.time().time;

    // Forget balls that are gone; note the new ones (while a turn runs too, so that a reaction
    // counts from a ball's first frame). Balls below the ring have nothing left to meet.
    std::erase_if(seen_, [](const auto& entry) { return !entry.second.ball; });
    const engine::Vec2 centre = ringObject.worldPosition();
    const float expected = ring->radius * ringObject.worldScale().x;
    std::vector<BallView>& balls = balls_;
    balls.clear();
    answered_.clear();
    for (engine::Object* object : ballObjects(engine)) {
        const auto* ball = object->get<melorix::Ball>();
        const auto* sprite = object->get<engine::SpriteRenderer>();
        if (ball == nullptr || sprite == nullptr || !object->activeInHierarchy() ||
            ball->spd <= 0.0f)
            continue;
        const engine::Vec2 p = object->worldPosition();
        if (p.y < centre.y - 2.0f * std::abs(expected))
            continue;
        auto it = seen_.find(object);
        if (it == seen_.end())
            it = seen_.emplace(object, Seen{engine::ObjectRef(object), now, drawReaction()}).first;
        if (now - it->second.since < it->second.reaction)
            continue;
        const auto* collider = object->get<engine::CircleCollider2D>();
        const float radius =
            collider != nullptr ? collider->radius() * std::abs(object->worldScale().x) : 0.0f;
        balls.push_back({p.x - centre.x, p.y - centre.y, ball->spd, sprite->color, radius});
        answered_.push_back(&it->second);
    }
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
    if (burstLeft_ > 0) {
        // A person's burst goes on whether the ring is turning or not.
        if (controller->can_tuch_to_rotate && gm.gm_runing)
            tapBurst(now, input);
        else
            burstLeft_ = 0;
        return;
    }
    if (running) {
        turning_ = true;
        return;
    }
    if (turning_ && pressTime_) {
        // In game time, which the turn clip plays on: a pause in mid-turn does not count.
        const double frames = (now - *pressTime_) * planner_.framesPerSecond;
        planner_.framesPerTurn = static_cast<float>(std::clamp(frames, 1.0, 120.0));
        pressTime_.reset();
    }
    turning_ = false;

    if (!controller->can_tuch_to_rotate || !gm.gm_runing || balls.empty() || sub == nullptr)
        return;

    RingView& view = view_;
    std::vector<SegmentView> segments = std::move(view.segments);
    segments.clear();
    view = RingView{};
    view.segments = std::move(segments);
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
        SegmentView segment{std::atan2(dy, dx) * kDegrees, sprite->color};
        // A segment without a circle collider is an arc over its whole share (as SegmentArc
        // shapes its collider: the drawn gap is the sprite's alone).
        if (const auto* disc = child->get<engine::CircleCollider2D>())
            segment.discRadius = disc->radius() * std::abs(child->worldScale().x);
        else if (const auto* arc = child->get<engine::ArcCollider2D>())
            view.band = arc->thickness() * std::abs(child->worldScale().x);
        view.segments.push_back(segment);
        total += distance;
    }
    if (view.segments.empty())
        return;
    view.radius = total / static_cast<float>(view.segments.size());
    view.turnDegrees = turnAngle(sub->animationLeft);
    for (std::size_t i = 0; i < balls.size(); ++i)
        balls[i].color = readColour(*answered_[i], balls[i].color, now);
    const int presses = planTurns(view, balls, planner_);
    if (presses == 0)
        return;
    const engine::Key key = presses > 0 ? engine::Key::Left : engine::Key::Right;
    input.keysDown.push_back(key);
    ++turnPresses_;
    // A turn clip's length is measured from a single press to the ring's rest.
    pressTime_.reset();
    if (settings_.person.enabled && std::abs(presses) > 1) {
        burstKey_ = key;
        burstLeft_ = std::abs(presses) - 1;
        burstNext_ = now + settings_.person.tapSeconds;
    } else {
        pressTime_ = now;
    }
}

}  // namespace app
