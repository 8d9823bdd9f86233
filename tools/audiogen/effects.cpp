#include "effects.h"

#include <utility>

namespace audiogen {
namespace {

using I = Instrument;

Hit hit(float at, Instrument instrument, std::vector<float> pitches, float hold,
        float velocity = 1.0f, float glide = 0.0f) {
    return {at, instrument, Note{std::move(pitches), hold, velocity, glide}};
}

// Notes `step` seconds apart, rising through `pitches`.
std::vector<Hit> run(float at, float step, Instrument instrument, const std::vector<float>& pitches,
                     float hold, float velocity = 1.0f) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        hits.push_back(
            hit(at + step * static_cast<float>(i), instrument, {pitches[i]}, hold, velocity));
    }
    return hits;
}

std::vector<Hit> join(std::vector<Hit> a, const std::vector<Hit>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::optional<Effect> effectFor(std::string_view path) {
    // A button: a short high pluck with a tick.
    if (path == "sounds/btns_sound") {
        return Effect{
            0.18f, 0.0f, {hit(0, I::Pluck, {84}, 0.03f), hit(0, I::HatClosed, {}, 0.02f, 0.4f)}};
    }
    // A caught ball: two bright bell notes a fifth apart, quick.
    if (path == "sounds/ball_to_ring_true") {
        return Effect{0.45f, 0.1f, {hit(0, I::Bell, {88}, 0.06f), hit(0.05f, I::Bell, {95}, 0.1f)}};
    }
    // A ball on the wrong colour: a dull low note sliding down.
    if (path == "sounds/ball_to_ring_false") {
        return Effect{0.55f, 0.0f, {hit(0, I::SynthBass, {45}, 0.4f, 0.8f, -12)}};
    }
    // The ring changing step: an airy sweep up ending on a pluck.
    if (path == "sounds/scaling") {
        return Effect{
            0.6f,
            0.2f,
            {hit(0, I::Whoosh, {60}, 0.3f, 0.8f, 24), hit(0.3f, I::Pluck, {79}, 0.08f, 0.7f)}};
    }
    // A crown landing: a thud and a low bell.
    if (path == "sounds/crown_down") {
        return Effect{1.0f,
                      0.3f,
                      {hit(0, I::Kick, {}, 0.1f, 0.9f), hit(0.02f, I::Bell, {79}, 0.3f, 0.8f),
                       hit(0.12f, I::Bell, {74}, 0.3f, 0.6f)}};
    }
    // A crown turning: a sweep with a shimmer on top.
    if (path == "sounds/crown_rotate") {
        return Effect{
            0.9f,
            0.3f,
            {hit(0, I::Whoosh, {72}, 0.5f, 0.7f, 12), hit(0.2f, I::Bell, {91}, 0.1f, 0.5f),
             hit(0.35f, I::Bell, {96}, 0.1f, 0.5f)}};
    }
    // A new record: a short rising fanfare.
    if (path == "sounds/new_record") {
        std::vector<Hit> hits = run(0, 0.1f, I::Lead, {72, 76, 79}, 0.08f, 0.9f);
        hits.push_back(hit(0.3f, I::Lead, {84}, 0.45f));
        hits.push_back(hit(0.3f, I::Bell, {96}, 0.3f, 0.6f));
        return Effect{1.3f, 0.3f, hits};
    }
    // Points counted up: a fast pluck arpeggio.
    if (path == "sounds/score_gain") {
        return Effect{0.5f, 0.1f, run(0, 0.04f, I::Pluck, {84, 88, 91}, 0.05f)};
    }
    // A win: bells climbing an arpeggio to a bright held chord.
    if (path == "sounds/win_vfx") {
        std::vector<Hit> hits = run(0, 0.08f, I::Bell, {60, 64, 67, 72, 76, 79}, 0.12f);
        hits.push_back(hit(0.5f, I::BrightPad, {84, 88, 91, 96}, 0.5f, 0.8f));
        hits.push_back(hit(0.5f, I::Bell, {96}, 0.4f, 0.7f));
        hits.push_back(hit(0.5f, I::Crash, {}, 0.3f, 0.3f));
        return Effect{1.6f, 0.35f, hits};
    }
    // A note struck in the minigame: a clear mid pluck doubled by a bell.
    if (path == "sounds/note_hit_sound") {
        return Effect{
            0.4f, 0.15f, {hit(0, I::Pluck, {76}, 0.1f), hit(0, I::Bell, {76}, 0.1f, 0.5f)}};
    }
    // A note let go: a softer, lower tone easing down.
    if (path == "sounds/note_released_sound") {
        return Effect{
            0.4f,
            0.15f,
            {hit(0, I::Piano, {71}, 0.12f, 0.7f), hit(0, I::Pluck, {59}, 0.12f, 0.5f, -2)}};
    }
    // The daily panel opening: a sweep up and two bells.
    if (path == "sounds/show_daily") {
        return Effect{0.7f,
                      0.25f,
                      {hit(0, I::Whoosh, {66}, 0.25f, 0.6f, 18), hit(0.22f, I::Bell, {79}, 0.1f),
                       hit(0.32f, I::Bell, {86}, 0.15f)}};
    }
    // The daily panel closing: a sweep down.
    if (path == "sounds/hide_daily") {
        return Effect{0.5f, 0.15f, {hit(0, I::Whoosh, {86}, 0.35f, 0.7f, -24)}};
    }
    // A level picked: a major chord pluck with a bell on top.
    if (path == "sounds/level_selected") {
        return Effect{
            0.5f,
            0.2f,
            {hit(0, I::Pluck, {72, 76, 79}, 0.15f), hit(0.03f, I::Bell, {84}, 0.15f, 0.6f)}};
    }
    // A level unlocked: a bell arpeggio and a soft cymbal.
    if (path == "sounds/level_unlocked") {
        std::vector<Hit> hits = run(0, 0.09f, I::Bell, {79, 83, 86, 91}, 0.15f);
        hits.push_back(hit(0.27f, I::Crash, {}, 0.3f, 0.25f));
        return Effect{1.2f, 0.3f, hits};
    }
    // Not enough coins: two low buzzy notes, the second lower.
    if (path == "sounds/no_money") {
        return Effect{
            0.5f,
            0.0f,
            {hit(0, I::SynthBass, {50}, 0.12f, 0.9f), hit(0.18f, I::SynthBass, {47}, 0.18f, 0.9f)}};
    }
    // A purchase: a register chime over rattling coins.
    if (path == "sounds/shopping") {
        return Effect{0.7f, 0.2f,
                      join({hit(0, I::Bell, {88}, 0.08f), hit(0.08f, I::Bell, {93}, 0.25f)},
                           run(0.02f, 0.05f, I::HatOpen, {0, 0, 0}, 0.05f, 0.35f))};
    }
    // The leaderboard: a quick rising triad of stabs.
    if (path == "sounds/leaderboard") {
        std::vector<Hit> hits = run(0, 0.07f, I::Lead, {67, 72, 76}, 0.06f, 0.8f);
        hits.push_back(hit(0.21f, I::Bell, {88}, 0.2f, 0.5f));
        return Effect{0.7f, 0.2f, hits};
    }
    return std::nullopt;
}

}  // namespace audiogen
