#pragma once
// The autoplay bot: a player that reads a level scene as it shows (the falling balls, the
// ring's segments, the dialog on screen) and answers with the input a player gives: the arrow
// keys to turn the ring and clicks on named buttons to start, restart, go on and resume. It is
// the game's QA tool and its attract mode, headless and in the window.
//
// Reading the scene:
//   - balls: objects tagged "ball"; their sprite colour, world position, collider radius and
//     Ball::spd;
//   - the ring: the Main_Ring object's children that are laid out on its circle (a segment
//     waiting at the centre, or being destroyed, is not one), their sprite colours, angles about
//     the ring's centre and collider shapes;
//   - a ball falls straight down its lane and meets the first segment its collider touches: an
//     arc segment (ArcCollider2D, or any segment without a circle collider) where the ball
//     reaches the band's outer edge, its own radius away, on the upper half, and past a gap
//     between arcs the lower band's inner edge; a disc segment (a circle
//     collider) when the lane passes within the two radii of its centre, the highest such disc
//     first. A crossing near an arc's end, or a lane near a disc's edge, might touch either
//     neighbour, and is not trusted;
//   - a turn: the angle in the step's catalogue trigger names ("L90" counter-clockwise, "R90"
//     clockwise); its duration is measured on the ring's parent animator as turns happen.
//
// Planning: the balls in flight, earliest first, each with the frames left before it meets the
// ring; the bot looks for the turn counts that bring each ball's colour under its lane in time,
// a turn never running when a ball arrives, and presses the first turn of the best sequence.
// With a reaction time a ball is ignored until it has been seen that long.
//
// Presses: one per turn clip. The bot presses only while the ring's parent animator is at rest
// with no turn pending, so a press always starts a clip and is never queued behind one.
//
// The person model (AutoplaySettings::person) plays less kindly, as a person does: each ball's
// reaction time is drawn about the set one; now and then a ball's colour is first read as
// another of the ring's colours and only read right on a second look, a reaction time later;
// and a plan's presses are tapped in one burst, a tap interval apart, without waiting for the
// ring to come to rest and without looking again until the burst is done (the ring's animator
// keeps a press made during a turn and turns again when the turn ends). Its draws come from
// its own generator (engine::Random, seeded with the run's seed), so that the game's own draws
// stay those of the seed.
//
// Between runs: while the minigame a restart chose is under way, the bot plays it
// (MinigameAutoplay) and leaves the ring and the dialogs alone.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/minigame_autoplay.h"
#include "app/run_recorder.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/random.h"

namespace melorix {
class Gm_Maneger;
class Main_Ring;
class NuovoLevelManager;
}  // namespace melorix

namespace app {

// --- planning, on plain values ------------------------------------------------------------

// A laid-out segment as seen: its angle about the ring's centre (degrees, counter-clockwise
// from +x), its colour, and its collider's shape: a disc of `discRadius` world units about its
// place, or (0) an arc about the ring's centre covering `arcDegrees` (0: its whole share of the
// circle, 360 / the segment count in whole degrees).
struct SegmentView {
    float angle = 0.0f;
    engine::Color color{};
    float discRadius = 0.0f;
    float arcDegrees = 0.0f;
};

// A ball in flight as seen, relative to the ring's centre.
struct BallView {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;  // world units per second, downwards
    engine::Color color{};
    float radius = 0.0f;  // its collider's, world units
};

struct RingView {
    float radius = 0.0f;  // world units, from the centre to the segments
    std::vector<SegmentView> segments;
    float turnDegrees = 0.0f;  // one press turns this far (left: counter-clockwise)
    float band = 0.0f;         // arcs: the band's width, world units (0: a quarter of the radius)
};

// Which segment a ball on lane x (of that radius) meets first with the ring turned by
// `extraTurn` degrees, and how high above the ring's centre it touches it; none when it falls
// through or (strict) the meeting is too near an edge to say.
struct Meeting {
    std::size_t segment = 0;
    float contactY = 0.0f;  // the ball's centre when it touches
};
std::optional<Meeting> segmentMet(const RingView& ring, float laneX, float extraTurn,
                                  float ballRadius = 0.0f, bool strict = true);

struct PlannerSettings {
    float framesPerTurn = 10.0f;  // a turn clip's length in frames, plus the press's frame
    float framesPerSecond = 60.0f;
    int lookahead = 3;  // balls planned for at once
};

// The net presses the best plan makes before the next ball is judged: > 0 left, < 0 right, 0
// none (the ring already serves it, nothing does, or the first turn would sweep a wrong colour
// into a ball's way while it runs). The bot presses the first of them.
int planTurns(const RingView& ring, const std::vector<BallView>& balls,
              const PlannerSettings& settings);

// --- the bot ------------------------------------------------------------------------------

// The names of the buttons the bot presses.
struct AutoplayButtons {
    std::string start = "start btn";
    std::string guideClose = "close guide btn";
    std::string restart = "restart btn";  // the lose dialog's
    std::string winRestart = "win restart btn";
    std::string next = "next btn";
    std::string resume = "resume btn";
};

// What a person does that the reaction time alone does not model.
struct PersonSettings {
    bool enabled = false;
    // Each ball's reaction is the reaction time times a factor drawn from 1 ± this.
    double reactionSpread = 0.3;
    // The chance that a ball's colour is first read as another colour of the ring.
    double misreadRate = 0.08;
    // Seconds between two taps of a burst (about seven taps a second, a quick person's rate).
    double tapSeconds = 0.15;
    // Seeds the person's own draws (the run's seed).
    std::uint64_t seed = 1;
};

struct AutoplaySettings {
    // How long a newly seen ball goes unanswered; 0 is the perfect player.
    double reactionSeconds = 0.0;
    PersonSettings person;
    AutoplayButtons buttons;
    // Frames (unscaled) a dialog is left on screen before its button is pressed, so that its
    // showing animation has brought the button to its place.
    int dialogFrames = 40;
};

class Autoplay {
  public:
    explicit Autoplay(AutoplaySettings settings = {});

    // Reads the scene and returns the input for the next frame (empty outside a level and the
    // menu). In the menu the bot claims a due daily reward (its card, then the panel's close
    // button if the panel stays) and then chooses the first open level.
    engine::FrameInput decide(const engine::Engine& engine);

    // Presses made so far (turn keys and clicks), for QA counts.
    std::int64_t turnPresses() const { return turnPresses_; }
    std::int64_t clicks() const { return clicks_; }
    // Minigame presses so far: taps on hit notes and swipes of the release platform.
    std::int64_t minigameTaps() const { return minigames_.taps(); }
    std::int64_t minigameSwipes() const { return minigames_.swipes(); }
    const AutoplaySettings& settings() const { return settings_; }

  private:
    struct Seen {
        engine::ObjectRef ball;
        double since = 0.0;     // game time it was first seen
        double reaction = 0.0;  // how long it goes unanswered
        // The person model: until `misreadUntil` (game time) the ball is taken for the colour
        // `misreadAs` (a draw made once the ball is first answered).
        bool readYet = false;
        double misreadUntil = 0.0;
        engine::Color misreadAs{};
    };

    // The person model: the ball's reaction time and, once it is answered, its first reading.
    double drawReaction();
    engine::Color readColour(Seen& seen, const engine::Color& actual, double now);
    // The person model: makes the burst's next tap when it is due.
    void tapBurst(double now, engine::FrameInput& input);

    void turn(const engine::Engine& engine, engine::FrameInput& input);
    void dialogs(const engine::Engine& engine, engine::FrameInput& input);
    void menu(const engine::Engine& engine, engine::FrameInput& input);
    bool click(const engine::Engine& engine, const std::string& button, engine::FrameInput& input);
    // The level's controller and ring, looked up in the scene again only when the ones found
    // before are gone or inactive (a scene load), not on every frame.
    melorix::Gm_Maneger* controller(const engine::Engine& engine);
    melorix::Main_Ring* ring(const engine::Engine& engine);
    // The scene's "ball" objects, searched for again only when the scene's objects changed
    // (Engine::hierarchyVersion), not on every frame.
    const std::vector<engine::Object*>& ballObjects(const engine::Engine& engine);

    AutoplaySettings settings_;
    PlannerSettings planner_;
    MinigameAutoplay minigames_;
    std::unordered_map<const engine::Object*, Seen> seen_;
    engine::Ref<melorix::Gm_Maneger> controller_;
    engine::Ref<melorix::Main_Ring> ring_;
    std::vector<engine::Object*> ballObjects_;
    const engine::Engine* ballsEngine_ = nullptr;
    std::uint64_t ballsVersion_ = 0;
    // Kept between frames for their storage.
    std::vector<BallView> balls_;
    std::vector<Seen*> answered_;  // balls_'s entries in seen_
    RingView view_;
    // The controller's dialog triggers, read as they come.
    DialogWatch dialogWatch_;
    // The dialog the bot is waiting on, and since which frame.
    std::string dialog_;
    std::int64_t dialogSince_ = 0;
    // The game time of the last press, to measure how long a turn clip runs.
    std::optional<double> pressTime_;
    bool turning_ = false;
    // The person model's generator and its burst under way: taps left, their key and when the
    // next is due (game time).
    engine::Random personRandom_;
    int burstLeft_ = 0;
    engine::Key burstKey_ = engine::Key::Left;
    double burstNext_ = 0.0;
    std::int64_t turnPresses_ = 0;
    std::int64_t clicks_ = 0;
    // The menu the bot is in, since which frame it last pressed there, and whether it has
    // pressed the daily reward's card in it.
    engine::Ref<melorix::NuovoLevelManager> menu_;
    std::int64_t menuSince_ = 0;
    bool dailyCardPressed_ = false;
};

}  // namespace app
