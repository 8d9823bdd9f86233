/*
 * Lays out a round of notes and offers the two clean-up helpers that go with it. spawnNotes checks
 * the scene data first and draws random numbers only once a note can be made, so a refused round
 * leaves the engine's random sequence untouched. It keeps no state: the caller owns the returned
 * list and prunes it with forgetGone.
 */
#include "game/minigames/note_round.h"

#include <algorithm>
#include <string>

#include "engine/render.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix::minigames {

std::optional<engine::Bounds> rendererBounds(const engine::Object& object) {
    if (const auto* sprite = object.get<engine::SpriteRenderer>())
        return sprite->bounds();
    const auto* rect = object.rectTransform();
    if (rect == nullptr)
        return std::nullopt;
    // A rotated element can have its extremes at any corner, so all four are turned to world space
    // before the box is taken. A 100 × 100 rect centred on its pivot and turned by 45° gives a box
    // about 141 wide.
    const engine::Affine2 toWorld = object.localToWorld();
    const engine::ui::Rect r = rect->localRect();
    engine::Bounds bounds = engine::Bounds::at(toWorld.apply({r.x, r.y}));
    for (const engine::Vec2 corner :
         {engine::Vec2{r.x, r.y + r.height}, engine::Vec2{r.x + r.width, r.y + r.height},
          engine::Vec2{r.x + r.width, r.y}})
        bounds.encapsulate(toWorld.apply(corner));
    return bounds;
}

namespace {

void refuse(const NoteRound& round, std::string_view why) {
    KelvoLogger::ErrorLog("Minigame " + std::string(round.name) + ": " + std::string(why) +
                          "; the round has no notes");
}

}  // namespace

std::vector<engine::ObjectRef> spawnNotes(engine::Engine& engine, const NoteRound& round) {
    std::vector<engine::ObjectRef> notes;
    // Asking for no notes is a valid round, so it returns without the error line.
    if (round.numberToSpawn <= 0)
        return notes;
    const std::optional<engine::Bounds> bounds =
        round.quad != nullptr ? rendererBounds(*round.quad) : std::nullopt;
    if (!bounds) {
        refuse(round, "the play area's quad draws nothing");
        return notes;
    }
    if (round.spawnPool == nullptr || round.spawnPool->empty()) {
        refuse(round, "spawnPool is empty");
        return notes;
    }
    const ColorSet set = round.colours != nullptr ? round.colours->curent_ring_colors : nullptr;
    // The last colour is never drawn, so a set must hold two for a note to have one.
    if (!set || set->size() < 2) {
        refuse(round, "the colour set holds fewer than two colours");
        return notes;
    }
    engine::Random& random = engine.random();
    const auto& pool = *round.spawnPool;
    for (std::int32_t i = 0; i < round.numberToSpawn; ++i) {
        // The upper bound of the integer range is exclusive, so the pool's size gives every
        // template a chance.
        const auto& made =
            pool[static_cast<std::size_t>(random.range(0, static_cast<int>(pool.size())))];
        const engine::Vec2 at = round.place(random, bounds->max);
        engine::Object& note = engine.instantiate(made, at, round.quad);
        // With five colours this is range(0, 4), which draws index 0 to 3 and leaves out index 4.
        const int colour = random.range(0, static_cast<int>(set->size()) - 1);
        if (auto* image = note.get<engine::ui::Image>())
            image->color = (*set)[static_cast<std::size_t>(colour)];
        if (auto* button = note.get<engine::ui::Button>())
            round.wire(*button, note);
        notes.emplace_back(&note);
    }
    return notes;
}

void destroyTagged(engine::Engine& engine, std::string_view tag) {
    for (engine::Object* object : engine.findAllWithTag(tag))
        object->destroy();
}

// A reference can still return an object whose destruction was requested, so a null check alone
// would keep such a note in the list.
void forgetGone(std::vector<engine::ObjectRef>& notes) {
    std::erase_if(notes, [](const engine::ObjectRef& note) {
        const engine::Object* object = note.get();
        return object == nullptr || object->destroyRequested();
    });
}

}  // namespace melorix::minigames
