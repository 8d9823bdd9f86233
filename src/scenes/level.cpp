#include "scenes/level.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/colour_symbol.h"
#include "game/gameplay/dialog.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/gameplay/segment_arc.h"
#include "game/services/share_on_social_media.h"
#include "game/services/ui_controller.h"
#include "game/util/saturating.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/world.h"
#include "scenes/level_clips.h"
#include "scenes/level_dialogs.h"
#include "scenes/level_minigames.h"
#include "scenes/level_motion.h"
#include "scenes/level_motion_follower.h"
#include "scenes/palette.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::SpriteShape;
using engine::Vec2;
namespace ui = engine::ui;
namespace names = level_buttons;

// The spawner multiplies its waits by the frame time of its first frame (1/60 s) and then
// counts them down by one per frame. A wait of w seconds is 60·w frames, so the scene value
// is w · 60 / (1/60) = w · 3600.
constexpr float kFramesPerSecond = 1.0f / engine::Time::kFrameSeconds;
constexpr float kSpawnerValuePerSecond = kFramesPerSecond * kFramesPerSecond;

// The camera is moved so that the ring (at the world origin) sits below the middle, with
// room above for the falling balls and below for the turn buttons.
constexpr float kCameraY = 0.9f;
constexpr Color kOutline{0.03f, 0.03f, 0.06f, 0.9f};

struct Layers {
    int segments;
    int balls;
};

// Switches off contacts within each layer, so balls ignore other balls and segments ignore other
// segments, while the setting between the two layers is left as it was. The returned numbers go to
// the ball and segment templates, whose colliders must carry the same layers for these rules to
// apply.
Layers collisionLayers(Engine& e) {
    engine::PhysicsWorld& physics = e.physics();
    const Layers layers{physics.layer("segments"), physics.layer("balls")};
    physics.layersTouch(layers.balls, layers.balls, false);
    physics.layersTouch(layers.segments, layers.segments, false);
    return layers;
}

// Particles that fly out, or, for a player who asked for less motion, appear and fade in place.
void holdStill(engine::ParticleSystem& particles, const LevelMotion& motion) {
    if (!motion.stillParticles)
        return;
    particles.speedMin = 0.0f;
    particles.speedMax = 0.0f;
    particles.gravity = 0.0f;
}

// The win bursts: they fly out to either side and fall, or hold still.
void winBurstMotion(engine::ParticleSystem& burst, const LevelMotion& motion) {
    burst.speedMin = 1.5f;
    burst.speedMax = 4.0f;
    burst.gravity = engine::ParticleSystem{}.gravity;
    holdStill(burst, motion);
}

// The flash where a ball meets a segment; the ball paints it with the segment's colour. Its
// sparks fly or hold still as the player's motion choice says when the flash is made.
engine::Template ringHitTemplate() {
    return [](Object& root) {
        kit::sprite(root, {.shape = SpriteShape::Circle, .size = {0.8f, 0.8f}, .order = 4});
        auto& burst = root.add<engine::ParticleSystem>();
        burst.burstCount = 14;
        burst.lifetime = 0.45f;
        burst.speedMin = 0.8f;
        burst.speedMax = 1.8f;
        burst.sizeMin = 0.04f;
        burst.sizeMax = 0.09f;
        burst.gravity = 0.0f;
        burst.startColor = {1.0f, 1.0f, 1.0f, 0.9f};
        burst.playOnStart = true;
        holdStill(burst, playerMotion());
        root.add<RingVfx>();
        kit::animator(root, ringHitLook());
    };
}

// The symbol of the colour its parent is painted in, drawn over the parent (see colour_symbol.h).
void colourSymbol(Object& parent, float size, int order) {
    Object& mark = parent.engine().create("Symbol", &parent);
    // Off until the symbol is known: a sprite with no picture would be drawn as a missing one.
    kit::sprite(mark, {.shape = SpriteShape::Image, .size = {size, size}, .order = order})
        .enabled(false);
    mark.add<ColourSymbol>().table = ringSymbolTable();
}

// A segment: an arc sprite and an arc trigger collider on the "segments" layer, which
// SegmentArc points at the ring's centre from wherever Create_Ring puts the segment (it draws
// the arc a little short of its share, with a gap between neighbours, and lets the collider
// cover the whole share), and keeps off while the segment waits at the centre.
engine::Template segmentTemplate(int layer) {
    return [layer](Object& root) {
        const float outer = kRingRadius + kSegmentBand * 0.5f;
        auto& sprite = kit::sprite(
            root,
            {.shape = SpriteShape::RingSegment, .size = {outer * 2.0f, outer * 2.0f}, .order = 2});
        sprite.thickness = kSegmentBand / outer;
        auto& collider = root.add<engine::ArcCollider2D>(kRingRadius, kSegmentBand);
        collider.isTrigger(true);
        collider.layer(layer);
        auto& arc = root.add<SegmentArc>();
        arc.width = kSegmentBand;
        arc.gapDegrees = kSegmentGapDeg;
        // The segment sits at the middle of its arc: its symbol is drawn there, across the band
        // and over the lane marker.
        colourSymbol(root, kSegmentBand * 0.85f, 4);
        // Unscaled: the dialogs hide and show the ring while the game is paused behind them.
        kit::animator(root, segmentLook(playerMotion().ringPace),
                      engine::Animator::UpdateMode::Unscaled);
    };
}

// A ball: sprite (painted by the spawner), outline, trail, trigger collider on the "balls"
// layer with a dynamic body that never falls by gravity, tag "ball".
engine::Template ballTemplate(int layer) {
    return [layer](Object& root) {
        root.tag("ball");
        const float d = kBallRadius * 2.0f;
        Object& outline = root.engine().create("Outline", &root);
        kit::sprite(outline, {.shape = SpriteShape::Circle,
                              .size = {d + 0.07f, d + 0.07f},
                              .color = kOutline,
                              .order = 6});
        kit::sprite(root, {.shape = SpriteShape::Circle, .size = {d, d}, .order = 7});
        colourSymbol(root, d * 0.72f, 8);
        auto& trail = root.add<engine::TrailRenderer>();
        trail.time = 0.22f;
        trail.width = d * 0.8f;
        trail.sortingOrder = 5;
        auto& body = root.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
        body.gravityScale(0.0f);
        auto& collider = root.add<engine::CircleCollider2D>(kBallRadius);
        collider.isTrigger(true);
        collider.layer(layer);
        auto& ball = root.add<Ball>();
        ball.ring_vfx = ringHitTemplate();
        kit::animator(root, ballLook());
    };
}

// A lane marker at the point of the circle where its lane crosses: a dot there and a faint
// guide line from the ring's top crossing up to where the balls appear.
engine::Template laneMarkerTemplate() {
    return [](Object& root) {
        // The marker's position is read while the template runs, so the object must already stand
        // at its lane's x by then; moving it sideways later would leave the guide line's length
        // wrong for the new lane.
        const Vec2 at = root.worldPosition();
        const float k = kRingRadius;
        // Solves x² + y² = k² for the upper crossing. With k = 2 and x = 1.2 this is 1.6, and one
        // band width is added to keep the line clear of the segments. A lane outside the circle
        // would make the root's argument negative, so it is held at 0.
        const float top = std::sqrt(std::max(0.0f, k * k - at.x * at.x)) + kSegmentBand;
        // A minimum length keeps the line's size positive even if the crossing reaches the
        // spawner's height.
        const float length = std::max(0.1f, kSpawnerY - top);
        kit::sprite(root, {.shape = SpriteShape::Circle,
                           .size = {0.2f, 0.2f},
                           .color = {1, 1, 1, 0},
                           .order = 3});
        Object& lane = root.engine().create("Lane", &root);
        // The sprite is centred on its object, so the object goes halfway up the line. A world
        // position is used because the lane is a child of a marker that is itself away from the
        // origin.
        lane.worldPosition({at.x, top + length * 0.5f});
        kit::sprite(lane, {.shape = SpriteShape::RoundedRect,
                           .size = {0.07f, length},
                           .color = {1, 1, 1, 0},
                           .order = -1})
            .cornerRadius = 0.035f;
        root.add<Path>();
        kit::animator(root, laneMarkerLook(), engine::Animator::UpdateMode::Unscaled);
    };
}

ColorSet colourSet(const std::vector<Color>& colours) {
    return makeColorSet(colours);
}

// The background: Bg_Controler with its four images (the level's picture first, then three
// tints in the level's accent), then "Img 1", the picture the level controller switches
// between the level's background (dialogs) and the transparent one (play).
Bg_Controler& buildBackdrop(Engine& e, const LevelSettings& row) {
    Object& canvas = kit::canvas(e, "Backdrop", 0, ui::RenderMode::BehindWorld);
    Object& holder = kit::element(canvas, "bg_controler", kit::fill());
    auto& bg = holder.add<Bg_Controler>();
    bg.color1 = colourSet(row.colourSets[0]);
    bg.color2 = colourSet(row.colourSets[1]);
    bg.color3 = colourSet(row.colourSets[2]);
    bg.color4 = colourSet(row.colourSets[3]);
    bg.color5 = colourSet(row.colourSets[4]);
    for (int i = 0; i < 4; ++i) {
        const bool picture = i == 0;
        Color tint = row.accent;
        tint.a = picture ? 1.0f : 0.0f;
        if (picture)
            tint = kPictureDim;  // dimmed, so the ring and balls stand out
        ui::Image& image =
            kit::image(holder, "bg " + std::to_string(i),
                       picture ? std::string(row.background) : std::string(), kit::fill(), tint);
        image.object().add<ui::Canvas>().sortingOrder = 0;
        image.object().add<bg_img>();
        kit::animator(image.object(), backgroundLook());
    }
    kit::image(canvas, "Img 1", std::string(row.background), kit::fill(), {0.4f, 0.4f, 0.5f, 1.0f});
    return bg;
}

// The HUD's buttons lie over the level's busy picture: each is a dark plate with its face inset,
// so the face always stands out against the plate, and its label is white or ink, whichever
// reads better on the face.
constexpr Color kPlate{0.02f, 0.02f, 0.05f, 1.0f};
constexpr float kPlateRim = 8.0f;
constexpr Color kHudFace{0.38f, 0.43f, 0.62f, 1.0f};

ui::Button& platedButton(Object& canvas, std::string_view name, std::string glyph,
                         const kit::Box& box, Color face, float labelSize) {
    ui::Button& plate = kit::button(canvas, std::string(name), "", box, {.color = kPlate});
    kit::image(plate.object(), "Face", "", kit::fill(kPlateRim), face);
    kit::text(plate.object(), "Label", std::move(glyph), kit::fill(),
              {.size = labelSize, .color = kit::inkOn(face)});
    return plate;
}

// Carries the parts of the HUD that buildLevel() still has to wire: the turn buttons, the two
// texts the game manager writes to, and the canvas that becomes the parent of the dialogs. It
// holds references only, so it is meant for use during the build and not for keeping.
struct Hud {
    Object& canvas;
    ui::Button& left;
    ui::Button& right;
    Object& walletText;
    Object& bestScoreText;
};

Hud buildHud(Engine& e, const LevelSettings& row, Gm_Maneger& gm) {
    Object& canvas = kit::canvas(e, "Canvas", 10);
    canvas.add<ShareOnSocialMedia>();
    const Color dim{0.72f, 0.76f, 0.88f, 1.0f};

    kit::image(canvas, "CoinIcon", "rewards/moneta", kit::fromCorner({70, 1850}, {70, 70}));
    ui::Text& wallet = kit::text(canvas, "wallet_txt", "0", kit::fromCorner({230, 1850}, {220, 70}),
                                 {.size = 48.0f, .align = ui::TextAlign::Left});
    kit::text(canvas, "StepText", "", kit::fromCorner({230, 1780}, {400, 50}),
              {.size = 34.0f, .align = ui::TextAlign::Left, .color = dim});
    kit::text(canvas, "BestLabel", "BEST", kit::fromCorner({900, 1870}, {200, 40}),
              {.size = 30.0f, .color = dim});
    ui::Text& best = kit::text(canvas, "bestScoreText", "0",
                               kit::fromCorner({900, 1815}, {200, 60}), {.size = 48.0f});

    ui::bindClick(platedButton(canvas, names::kPause, "II",
                               kit::fromCorner({1000, 1700}, {110, 110}), kHudFace, 56.0f),
                  engine::Ref<Gm_Maneger>(gm), &Gm_Maneger::pause_button);

    Color turn = row.accent;
    turn.a = 1.0f;
    ui::Button& left = platedButton(canvas, names::kTurnLeft, "\u21BA",
                                    kit::fromCorner({280, 310}, {380, 190}), turn, 90.0f);
    ui::Button& right = platedButton(canvas, names::kTurnRight, "\u21BB",
                                     kit::fromCorner({800, 310}, {380, 190}), turn, 90.0f);
    return {canvas, left, right, wallet.object(), best.object()};
}

// The spawner has numbered fields instead of arrays, so tables of pointers let one loop fill them.
// Entry i of the row goes to the field numbered i + 1, which makes the order within each table
// significant.
void setSpawner(BallCreter& spawner, const LevelSettings& row) {
    float* mins[] = {&spawner.min_spd_1, &spawner.min_spd_2, &spawner.min_spd_3,
                     &spawner.min_spd_4, &spawner.min_spd_5, &spawner.min_spd_6};
    float* maxs[] = {&spawner.max_spd_1, &spawner.max_spd_2, &spawner.max_spd_3,
                     &spawner.max_spd_4, &spawner.max_spd_5, &spawner.max_spd_6};
    float* firsts[] = {&spawner.first_time_1, &spawner.first_time_2, &spawner.first_time_3,
                       &spawner.first_time_4, &spawner.first_time_5, &spawner.first_time_6};
    float* miners[] = {&spawner.miner_time_1, &spawner.miner_time_2, &spawner.miner_time_3,
                       &spawner.miner_time_4, &spawner.miner_time_5, &spawner.miner_time_6};
    // Speeds are copied as they are, while times are converted from seconds to the spawner's own
    // unit. A first wait of 1.5 s is stored as 5400; multiplied by a frame time of 1/60 it becomes
    // 90, and at one per frame that lasts 1.5 s again.
    for (std::size_t i = 0; i < 6; ++i) {
        *mins[i] = row.speeds[i].min;
        *maxs[i] = row.speeds[i].max;
        *firsts[i] = row.firstSeconds[i] * kSpawnerValuePerSecond;
        *miners[i] = row.minerSeconds[i] * kSpawnerValuePerSecond;
    }
    spawner.numDupClrBall = row.numDupClrBall;
}

void setThresholds(Gm_Maneger& gm, const LevelSettings& row) {
    std::int32_t* steps[] = {&gm.num_for_step_2, &gm.num_for_step_3, &gm.num_for_step_4,
                             &gm.num_for_step_5, &gm.num_for_step_6};
    for (std::size_t i = 0; i < 5; ++i)
        *steps[i] = row.num_for_step[i];
    gm.delta_number_for_random = row.delta;
    gm.thresholdsFollowStartScore = true;
}

}  // namespace

// The leaderboard buttons' controller keeps its object across scene loads, so it gets an object
// of its own (on the canvas it would keep the whole HUD and its dialogs into the next scene); a
// level loaded after another finds the one the first level made.
UIController& leaderboardController(Engine& e) {
    if (UIController* kept = e.findObjectOfType<UIController>(true))
        return *kept;
    return e.create("ui_controller").add<UIController>();
}

void buildLevel(Engine& e, const LevelSettings& row) {
    e.camera().position = {0.0f, kCameraY};
    e.camera().orthographicSize = 5.0f;
    e.camera().background = {0.04f, 0.04f, 0.08f, 1.0f};
    const Layers layers = collisionLayers(e);
    const LevelMotion motion = playerMotion();

    Object& sound = e.create("sound_manager");
    sound.add<AudioManeger>().sounds = standardSounds();

    Bg_Controler& bg = buildBackdrop(e, row);
    kit::sprite(e, "RingShade", {},
                {.shape = SpriteShape::Circle,
                 .size = Vec2{2.0f, 2.0f} * (kRingRadius + 0.9f),
                 .color = kRingShade,
                 .order = -10});

    // The ring: its parent turns (MainRing_Controler and the turn clips), the ring itself
    // plays the step clip; both sit at the world origin. The ring is one kinematic body that
    // carries its segments' colliders, so a turn moves one body.
    Object& ringParent = e.create("ring_parent");
    auto& turning = ringParent.add<MainRing_Controler>();
    kit::animator(ringParent, ringTurns(motion.ringPace));
    Object& ringObject = e.create("main_ring", &ringParent);
    auto& ringBody = ringObject.add<engine::Rigidbody2D>(engine::BodyType::Kinematic);
    ringBody.childColliders(true);
    auto& ring = ringObject.add<Main_Ring>();
    kit::animator(ringObject, ringStep(motion.ringPace));

    Object& paths = e.create("path_maneger");
    auto& pathDisplay = paths.add<BallPathManeger>();
    pathDisplay.template_path = laneMarkerTemplate();
    pathDisplay.main_ring = engine::ObjectRef(&ringObject);

    Object& spawnerObject = e.create("ball_creater");
    spawnerObject.localPosition({0.0f, kSpawnerY});
    auto& spawner = spawnerObject.add<BallCreter>();
    spawner.ball_template = ballTemplate(layers.balls);
    spawner.main_Ring = engine::ObjectRef(&ringObject);
    setSpawner(spawner, row);

    ring.num_rings = row.num_rings;
    ring.x = row.x;
    ring.nextNumToUnlock = row.nextNumToUnlock;
    ring.degrees.assign(row.degrees.begin(), row.degrees.end());
    ring.radius = kRingRadius;
    ring.template_rings = segmentTemplate(layers.segments);
    ring.pathmaneger = engine::ObjectRef(&paths);
    ring.ball_Creater = engine::ObjectRef(&spawnerObject);
    ring.bg_Controler_script = engine::Ref<Bg_Controler>(bg);
    ring.curent_color = colourSet(row.colourSets[0]);
    ring.color_seted.assign(static_cast<std::size_t>(row.colorSetedLength), Color::white());

    // The win effects: a burst on either side of the ring.
    Object& vfxObject = e.create("win_vfx");
    auto& vfx = vfxObject.add<VfxManeger>();
    for (const auto& [name, x] : {std::pair{"win_vfx_R", 1.9f}, std::pair{"win_vfx_L", -1.9f}}) {
        Object& side = e.create(name, &vfxObject);
        side.localPosition({x, 1.4f});
        auto& burst = side.add<engine::ParticleSystem>();
        burst.burstCount = 60;
        burst.lifetime = 1.4f;
        burst.sizeMin = 0.06f;
        burst.sizeMax = 0.16f;
        burst.startColor = row.accent;
        burst.endColor = {1.0f, 0.9f, 0.4f, 0.0f};
        winBurstMotion(burst, motion);
        (x > 0 ? vfx.win_vfx_R : vfx.win_vfx_L) = engine::ObjectRef(&side);
    }

    Object& gmObject = e.create("gm_maneger");
    gmObject.tag("gm_maneger");
    auto& gm = gmObject.add<Gm_Maneger>();
    setThresholds(gm, row);

    Hud hud = buildHud(e, row, gm);
    ui::bindClick(hud.left, engine::Ref<MainRing_Controler>(turning), &MainRing_Controler::rotate,
                  -1);
    ui::bindClick(hud.right, engine::Ref<MainRing_Controler>(turning), &MainRing_Controler::rotate,
                  1);
    const DialogLayer dialogs =
        buildDialogLayer(hud.canvas, gm, row, leaderboardController(e), motion.dialogPace);
    buildMinigames(e, row, bg, gm);

    gm.mainRing = engine::ObjectRef(&ringObject);
    gm.ball_creater = engine::ObjectRef(&spawnerObject);
    gm.mainRing_Controler_script = engine::Ref<MainRing_Controler>(turning);
    gm.score_txt = engine::ObjectRef(&dialogs.scoreText);
    gm.coins_txt = engine::ObjectRef(&dialogs.coinsText);
    gm.bestScoreText = engine::ObjectRef(&hud.bestScoreText);
    gm.wallet_txt = engine::ObjectRef(&hud.walletText);
    gm.lastBestScoreText = engine::ObjectRef(&dialogs.lastBestScoreText);
    gm.dialog_blur = engine::ObjectRef(&dialogs.dialog_blur);
    gm.music_btn = engine::ObjectRef(&dialogs.musicToggle);
    gm.sound_btn = engine::ObjectRef(&dialogs.soundToggle);
    gm.vibrator_btn = engine::ObjectRef(&dialogs.vibrateToggle);
    gm.btn_L = engine::ObjectRef(&hud.left.object());
    gm.btn_R = engine::ObjectRef(&hud.right.object());
    gm.bg_Controler_script = engine::Ref<Bg_Controler>(bg);
    vfx.gm_Maneger_script = engine::Ref<Gm_Maneger>(gm);

    // A motion choice changed in a settings panel reaches the ring, the dialogs and the bursts.
    auto& follower = gmObject.add<MotionFollower>();
    follower.applied = motion;
    follower.animators = {{ringParent.get<engine::Animator>(), &ringTurns},
                          {ringObject.get<engine::Animator>(), &ringStep},
                          {dialogs.dialog_blur.get<engine::Animator>(), &dialogController, true}};
    for (const char* side : {"win_vfx_L", "win_vfx_R"})
        follower.bursts.push_back(vfxObject.findChild(side)->get<engine::ParticleSystem>());
    follower.burstMotion = &winBurstMotion;

    auto& relay = dialogs.dialog_blur.add<Dialog>();
    relay.vfxManeger_script = engine::Ref<VfxManeger>(vfx);
    relay.gm_Maneger_script = engine::Ref<Gm_Maneger>(gm);
    relay.countDownLable = engine::ObjectRef(&dialogs.countDown);
    relay.main_ring = engine::ObjectRef(&ringObject);
    relay.BallPathManeger_script = engine::Ref<BallPathManeger>(pathDisplay);

    if (auto* share = hud.canvas.get<ShareOnSocialMedia>()) {
        share->Panel_share = engine::ObjectRef(&dialogs.results);
        share->txtPanelScore = engine::Ref<ui::Text>(dialogs.scoreText.get<ui::Text>());
        share->share_btn = engine::ObjectRef(
            dialogs.dialog_blur.findChild("LoseButtons/Social/" + std::string(names::kLoseShare)));
    }
}

// Each callback keeps a pointer to its row and reads it when the scene is built, not now. The rows
// must therefore stay at the same address for as long as the engine can build these scenes.
void registerLevels(Engine& engine) {
    for (const LevelSettings& row : levelRows()) {
        const LevelSettings* settings = &row;
        engine.registerScene(row.scene, std::string(row.name),
                             [settings](Engine& e) { buildLevel(e, *settings); });
    }
}

// Returns name and value pairs describing the level, or an empty list when there is no Gm_Maneger
// to ask, which is how a caller can tell that no level is present.
std::vector<std::pair<std::string, std::int64_t>> levelSummary(const engine::Engine& engine) {
    const auto* gm = engine.findObjectOfType<Gm_Maneger>(true);
    if (gm == nullptr)
        return {};
    // The flags can overlap, so the order of the tests decides: running gives 1, then paused 2,
    // then a dialog with a view name 3, then a dialog without one 0. A paused game with a dialog
    // open reports 2. With no flag set the value stays 4.
    int state = 4;
    if (gm->gm_runing)
        state = 1;
    else if (gm->ispaused)
        state = 2;
    else if (gm->isDialogViewed && !gm->viewName.empty())
        state = 3;
    else if (gm->isDialogViewed)
        state = 0;
    std::int64_t wallet = 0;
    std::int64_t best = 0;
    // The two reads are separate steps: if the first throws, both values stay 0; if the second
    // throws, the wallet already read is kept. Either way the rest of the summary is still
    // returned.
    try {
        wallet = Savings::Wallet();
        best = Savings::Bestscore();
    } catch (const std::exception&) {
    }
    return {{"state", state},
            {"running", gm->gm_runing ? 1 : 0},
            {"paused", gm->ispaused ? 1 : 0},
            {"dialog", gm->isDialogViewed ? 1 : 0},
            {"score", gm->score},
            {"step", gm->curent_step},
            {"wallet", wallet},
            {"bestScore", best}};
}

}  // namespace melorix::scenes
