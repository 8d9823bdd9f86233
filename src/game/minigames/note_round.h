#pragma once
// What the two minigames share: a round of notes laid out in the play area.
//
// The play area's quad is placed from its renderer's world bounds: the positions a round draws
// count from the bounds' maximum corner (X, Y), so a scene lays the quad out over the lower-left
// quarter of the area it shows and the notes land inside (0, 0)-(2X, 2Y).

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/gameplay/bg_controler.h"

namespace melorix::minigames {

// The world bounds of what the object draws: its sprite, else its interface element; none when
// it draws neither.
std::optional<engine::Bounds> rendererBounds(const engine::Object& object);

// The scene data a round is made from.
struct NoteRound {
    std::string_view name;  // in log lines: "hitnotes", "releasenotes"
    std::int32_t numberToSpawn = 0;
    const std::vector<engine::Template>* spawnPool = nullptr;
    engine::Object* quad = nullptr;
    const Bg_Controler* colours = nullptr;
    // Where a note goes, drawn from the quad's maximum corner.
    std::function<engine::Vec2(engine::Random&, engine::Vec2 corner)> place;
    // Wires the tap on a new note's button.
    std::function<void(engine::ui::Button&, engine::Object& note)> wire;
};

// Makes the round's notes as children of the quad and returns them in the order made. For each:
// a template drawn from the pool, its position, then a colour of the background's current set
// with its last colour left out. Scene data that cannot give a note (no quad or no bounds, an
// empty pool, fewer than two colours) makes no note, with one error line.
std::vector<engine::ObjectRef> spawnNotes(engine::Engine& engine, const NoteRound& round);

// Destroys every object tagged `tag`.
void destroyTagged(engine::Engine& engine, std::string_view tag);

// Drops the entries whose object is gone or going: such a note can never be tapped or released.
void forgetGone(std::vector<engine::ObjectRef>& notes);

}  // namespace melorix::minigames
