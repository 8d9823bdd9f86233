#include "scenes/level_minigames.h"

#include <cstdint>
#include <string>

#include "engine/physics.h"
#include "engine/ui.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/colour_symbol.h"
#include "game/gameplay/gm_maneger.h"
#include "game/minigames/hit_notes.h"
#include "game/minigames/release_notes.h"
#include "scenes/kit/elements.h"
#include "scenes/palette.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

// Canvas pixels per Box2D metre, and the world's gravity in pixels (9.81 m/s²).
constexpr float kPixelsPerMetre = 100.0f;
constexpr Vec2 kGravity{0.0f, -9.81f * kPixelsPerMetre};
// Over the level's HUD and dialogs.
constexpr int kSortingOrder = 30;
constexpr float kWallThickness = 200.0f;
constexpr std::string_view kNoteSprite = "minigame/note";
// Release notes: the platform they land on, and the end line below it.
constexpr float kPlatformY = 1000.0f;
constexpr Vec2 kPlatformSize{kPlayArea.x, 44.0f};
constexpr float kEndLineY = 700.0f;
constexpr std::int32_t kNotesPerHitRound = 6;
constexpr std::int32_t kNotesPerReleaseRound = 5;
constexpr Vec2 kNoteSymbolSize{52.0f, 52.0f};

// A note: its image (tinted by the round), the button that takes the tap, and a round body
// that never turns. Hit notes bounce off the walls without losing speed (no friction, full
// bounce); release notes land dead and do not slide on the platform.
struct NoteMaterial {
    float friction;
    float bounciness;
};
constexpr NoteMaterial kHitNote{0.0f, 1.0f};
constexpr NoteMaterial kReleaseNote{0.6f, 0.0f};

void noteBody(Object& root, std::string_view tag, float gravityScale, NoteMaterial material) {
    root.name(std::string(tag));
    root.tag(std::string(tag));
    root.add<ui::RectTransform>().sizeDelta = {kNoteSize, kNoteSize};
    root.add<ui::Image>().sprite = std::string(kNoteSprite);
    root.add<ui::Button>();
    auto& body = root.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
    body.gravityScale(gravityScale);
    body.fixedRotation(true);
    auto& collider = root.add<engine::CircleCollider2D>(kNoteSize * 0.5f);
    collider.bounciness(material.bounciness);
    collider.friction(material.friction);
    // The colour's symbol, in the upper left of the disc where the note's glyph leaves room; a
    // click on it is the note's.
    ui::Image& symbol =
        kit::image(root, "Symbol", "",
                   kit::centred(Vec2{-0.21f, 0.21f} * kNoteSize, kNoteSymbolSize), Color::clear());
    symbol.object().add<ColourSymbol>().table = ringSymbolTable();
}

engine::Template hitNoteTemplate() {
    return [](Object& root) {
        noteBody(root, "NoteToHit", 0.0f, kHitNote);
        root.add<NoteToHit>();
    };
}

engine::Template releaseNoteTemplate() {
    return [](Object& root) {
        noteBody(root, "NoteToRelease", 2.0f, kReleaseNote);
        root.add<NoteToRelease>();
    };
}

// A static box in canvas pixels, centred on a point.
void wall(Object& parent, std::string name, Vec2 centre, Vec2 size) {
    Object& o = parent.engine().create(std::move(name), &parent);
    o.localPosition(centre);
    auto& collider = o.add<engine::BoxCollider2D>(size);
    collider.bounciness(1.0f);
    collider.friction(0.0f);
}

// Walls just outside the play area's sides (and its top and bottom when asked).
void walls(Object& root, bool top, bool bottom) {
    Object& holder = root.engine().create("Walls", &root);
    const float t = kWallThickness;
    const Vec2 area = kPlayArea;
    wall(holder, "Left", {-t * 0.5f, area.y * 0.5f}, {t, area.y + 2 * t});
    wall(holder, "Right", {area.x + t * 0.5f, area.y * 0.5f}, {t, area.y + 2 * t});
    if (top)
        wall(holder, "Top", {area.x * 0.5f, area.y + t * 0.5f}, {area.x + 2 * t, t});
    if (bottom)
        wall(holder, "Bottom", {area.x * 0.5f, -t * 0.5f}, {area.x + 2 * t, t});
}

// The minigame's root: a screen canvas with its own physics world, a shade over the level,
// the play area's frame, the title line and the quad. Returns the quad.
Object& frame(Object& root, const LevelSettings& row, std::string_view title) {
    root.add<engine::PhysicsWorldRoot>(kPixelsPerMetre, kGravity);
    kit::image(root, "Shade", "", kit::fill(), {0.02f, 0.02f, 0.05f, 0.95f});
    Color tint = row.accent;
    tint.a = 0.16f;
    kit::image(root, "PlayArea", "", kit::fromCorner(kPlayArea * 0.5f, kPlayArea), tint);
    kit::text(root, "Title", std::string(title),
              kit::fromCorner({kPlayArea.x * 0.5f, kPlayArea.y + 110.0f}, {1000.0f, 90.0f}),
              {.size = 64.0f});
    return kit::image(root, "Quad", "", kit::fromCorner(kPlayArea * 0.25f, kPlayArea * 0.5f),
                      Color::clear())
        .object();
}

Object& buildHitNotes(Engine& e, const LevelSettings& row, Bg_Controler& colours) {
    Object& root = kit::canvas(e, std::string(kHitNotesRoot), kSortingOrder);
    Object& quad = frame(root, row, "Tap every note");
    walls(root, true, true);
    auto& game = root.add<HitNotes>();
    game.numberToSpawn = kNotesPerHitRound;
    game.spawnPool = {hitNoteTemplate()};
    game.quad = engine::ObjectRef(&quad);
    game.bg_controller = engine::Ref<Bg_Controler>(colours);
    return root;
}

Object& buildReleaseNotes(Engine& e, const LevelSettings& row, Bg_Controler& colours) {
    Object& root = kit::canvas(e, std::string(kReleaseNotesRoot), kSortingOrder);
    Object& quad = frame(root, row, "Swipe to drop the notes");
    // No top wall: the notes come from the top of the area. The floor below the end line
    // catches the released notes where the player sees them.
    walls(root, false, true);
    Color line = row.accent;
    line.a = 0.7f;
    Object& endLine =
        kit::image(root, "EndLine", "",
                   kit::fromCorner({kPlayArea.x * 0.5f, kEndLineY}, {kPlayArea.x, 8.0f}), line)
            .object();
    Color plate = row.accent;
    plate.a = 1.0f;
    Object& platform =
        kit::image(root, "SwipePlatform", "minigame/platform",
                   kit::fromCorner({kPlayArea.x * 0.5f, kPlatformY}, kPlatformSize), plate)
            .object();
    platform.add<engine::BoxCollider2D>(kPlatformSize).friction(kReleaseNote.friction);
    platform.add<SwipeElement>();

    auto& game = root.add<ReleaseNotes>();
    game.numberToSpawn = kNotesPerReleaseRound;
    game.spawnPool = {releaseNoteTemplate()};
    game.quad = engine::ObjectRef(&quad);
    game.SwipeElement = engine::ObjectRef(&platform);
    game.EndLine = engine::ObjectRef(&endLine);
    game.bg_controller = engine::Ref<Bg_Controler>(colours);
    return root;
}

}  // namespace

void buildMinigames(Engine& engine, const LevelSettings& row, Bg_Controler& colours,
                    Gm_Maneger& controller) {
    Object& hit = buildHitNotes(engine, row, colours);
    Object& release = buildReleaseNotes(engine, row, colours);
    hit.setActive(false);
    release.setActive(false);
    controller.Minigames =
        std::vector<engine::ObjectRef>{engine::ObjectRef(&hit), engine::ObjectRef(&release)};
}

}  // namespace melorix::scenes
