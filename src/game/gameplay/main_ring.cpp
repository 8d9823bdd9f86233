/*
 * Rebuilds a ring of coloured segments for the current step and passes step changes on to the path
 * display, the ball spawner and the turning control. Animation events drive it through the
 * operations offered in onCreate, using the references that onStart finds. Create_Ring reads
 * curent_step and curent_color, so the step must be written, and the colour set taken by
 * set_bg_img_and_Colors_ring, before the build that is to use them. Within a build the order is
 * fixed: segment count, positions, start angle, colours, then the record of those colours.
 */
#include "game/gameplay/main_ring.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/render.h"
#include "game/audio/audio_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/main_ring_controler.h"

namespace melorix {
namespace {

void logError(std::string_view operation, const std::string& message) {
    KelvoLogger::ErrorLog("kelvo-script: Main_Ring." + std::string(operation) + " " + message);
}

// The sprite of segment index, or none with one error line.
engine::SpriteRenderer* segmentSprite(const engine::Object& ring, std::size_t index,
                                      std::string_view operation) {
    // The colouring loop stays below the child count, so this guards against other callers.
    if (index >= ring.childCount()) {
        logError(operation, ring.name() + " has " + std::to_string(ring.childCount()) +
                                " segments, none at " + std::to_string(index));
        return nullptr;
    }
    const engine::Object& segment = ring.child(index);
    auto* sprite = segment.get<engine::SpriteRenderer>();
    if (sprite == nullptr)
        logError(operation, "segment " + segment.name() + " has no sprite");
    return sprite;
}

}  // namespace

void Main_Ring::onCreate() {
    offer("Create_Ring", &Main_Ring::Create_Ring);
    offer("set_bg_img_and_Colors_ring", &Main_Ring::set_bg_img_and_Colors_ring);
    offer("start_path_create", &Main_Ring::start_path_create);
    offer("chenge_stete_can_ball_Create", &Main_Ring::chenge_stete_can_ball_Create);
    offer("set_scaling_bool", &Main_Ring::set_scaling_bool);
}

void Main_Ring::onStart() {
    // A reference that cannot be found stays empty here without a message; the operation that
    // needs it reports it.
    pathManeger_script = pathmaneger ? pathmaneger->get<BallPathManeger>() : nullptr;
    main_ring_first_scale_x = object().localScale().x;
    ball_creater_script = ball_Creater ? ball_Creater->get<BallCreter>() : nullptr;
    engine::Object* parent = object().parent();
    mainRing_Controler_script = parent != nullptr ? parent->get<MainRing_Controler>() : nullptr;
}

engine::Object* Main_Ring::addSegment(bool& reported) {
    if (!template_rings) {
        // The flag is shared by the whole build, so three failed additions to an empty ring write
        // one line, and Create_Ring uses it to keep the layout quiet too.
        if (!reported)
            logError("Create_Ring", "has no segment template");
        reported = true;
        return nullptr;
    }
    return &engine().instantiate(template_rings, {0.0f, 0.0f}, &object(), 0.0f);
}

void Main_Ring::Create_Ring() {
    constexpr std::string_view kOperation = "Create_Ring";
    engine::Object& ring = object();

    // With num_rings at 3, steps up to 5 lay out 3 segments and step 6 lays out 4. A step above 6
    // keeps the count of the previous build.
    if (curent_step <= 5)
        curent_ring = num_rings;
    else if (curent_step == 6)
        curent_ring = num_rings + 1;

    // The segments are placed in world coordinates below, so the ring must be unturned first. The
    // start angle set afterwards then carries them round with it.
    ring.localRotation(0.0f);
    const float spacing = ringSpacing(curent_ring);
    const float cy = ring.worldPosition().y;
    // Taken before anything is added or removed; the tests below all decide on this count, not on
    // the changed one.
    Childs_number = static_cast<std::int32_t>(ring.childCount());

    bool noTemplate = false;  // reported once per build
    if (Childs_number == 0) {
        for (std::int32_t i = 0; i < curent_ring; ++i)
            addSegment(noTemplate);
    }
    // With the default settings, a ring of 3 gains a fourth segment at step 4. The layout still
    // places only 3 then, so the fourth gets its point on the circle at step 6, when curent_ring
    // becomes 4.
    if (Childs_number <= x && curent_step >= 4) {
        if (engine::Object* added = addSegment(noTemplate)) {
            const auto* sprite = added->get<engine::SpriteRenderer>();
            // A copy that is already visible needs no "view" trigger.
            if (sprite != nullptr && sprite->color.a < 0.1f) {
                if (auto* animator = added->get<engine::Animator>())
                    animator->setTrigger("view");
                else
                    logError(kOperation, "new segment " + added->name() + " has no animator");
            }
        }
    }
    if (Childs_number >= nextNumToUnlock && curent_step >= 1 && curent_step <= 3 &&
        Childs_number >= 4) {
        // Destruction waits for the end of the frame: these still count as children below, so
        // they are coloured and recorded with the rest.
        for (std::int32_t i = 3; i < Childs_number; ++i)
            ring.child(static_cast<std::size_t>(i)).destroy();
    }

    // World offsets are multiplied by the ring's scale, so that in the ring's own units the
    // segments sit at radius whatever size the ring has at this moment.
    const float s = ring.localScale().x;
    for (std::int32_t i = 0; i < curent_ring; ++i) {
        if (static_cast<std::size_t>(i) >= ring.childCount()) {
            if (!noTemplate)
                logError(kOperation, ring.name() + " has " + std::to_string(ring.childCount()) +
                                         " segments, none at " + std::to_string(i) + " to lay out");
            // The remaining indices are higher still, so they would fail as well.
            break;
        }
        // For 3 segments the spacing is 120, which puts them at 0, 120 and 240 degrees before the
        // start angle is applied.
        const float a = engine::toRadians(spacing * static_cast<float>(i));
        ring.child(static_cast<std::size_t>(i))
            .worldPosition({s * radius * std::cos(a), cy + s * radius * std::sin(a)});
    }

    // Indices left over from the previous build would otherwise come up twice.
    number_for_Create_random_color.clear();
    if (curent_step >= 1 && curent_step <= 6) {
        // Step 1 reads entry 0. Outside steps 1 to 6 the ring stays at the 0 degrees set above.
        const auto entry = static_cast<std::size_t>(curent_step - 1);
        if (entry < degrees.size())
            ring.localRotation(degrees[entry]);
        else
            logError(kOperation, "has " + std::to_string(degrees.size()) +
                                     " start angles, none for step " + std::to_string(curent_step));
    }

    const std::size_t colourCount = curent_color ? curent_color->size() : 0;
    for (std::size_t c = 0; c < colourCount; ++c)
        number_for_Create_random_color.push_back(static_cast<std::int32_t>(c));
    // Runs over the children rather than curent_ring, so segments awaiting destruction draw
    // colours too: 4 children at step 1 need a set of 4 colours.
    for (std::size_t i = 0; i < ring.childCount(); ++i) {
        engine::SpriteRenderer* sprite = segmentSprite(ring, i, kOperation);
        if (sprite == nullptr)
            continue;
        if (number_for_Create_random_color.empty()) {
            logError(kOperation, "colour set holds " + std::to_string(colourCount) +
                                     " colours, too few for segment " + std::to_string(i));
            continue;
        }
        const std::int32_t index = create_random_number_for_color();
        if (auto colour = colorOfSet(curent_color, index, "Main_Ring.Create_Ring"))
            sprite->color = *colour;
    }

    for (std::size_t i = 0; i < ring.childCount(); ++i) {
        // The list is not grown here; its size limits how many colours are recorded. Entries
        // beyond the child count keep their old values.
        if (i >= color_seted.size()) {
            logError(kOperation, "color_seted holds " + std::to_string(color_seted.size()) +
                                     " entries, none for segment " + std::to_string(i));
            continue;
        }
        // No message for a missing sprite, since the colouring loop has already written one.
        if (const auto* sprite = ring.child(i).get<engine::SpriteRenderer>())
            color_seted[i] = sprite->color;
    }
}

std::int32_t Main_Ring::create_random_number_for_color() {
    if (number_for_Create_random_color.empty()) {
        logError("create_random_number_for_color", "colour pool is empty");
        return -1;
    }
    // The draw must stay below the pool size, because an offset equal to it would erase at the end
    // iterator.
    const int r =
        engine().random().range(0, static_cast<int>(number_for_Create_random_color.size()));
    const auto at = number_for_Create_random_color.begin() + r;
    const std::int32_t index = *at;
    // Removal is what prevents repeats: from 0, 1, 2, 3 a draw at position 1 gives 1 and leaves 0,
    // 2, 3, so the same position next gives 2.
    number_for_Create_random_color.erase(at);
    return index;
}

void Main_Ring::set_bg_img_and_Colors_ring() {
    if (!bg_Controler_script) {
        logError("set_bg_img_and_Colors_ring", "has no Bg_Controler");
        return;
    }
    bg_Controler_script->setBg();
    if (!bg_Controler_script->curent_ring_colors) {
        logError("set_bg_img_and_Colors_ring",
                 "Bg_Controler has chosen no colour set; the ring keeps its colours");
        return;
    }
    // Nothing is repainted here; the new set shows with the next Create_Ring.
    curent_color = bg_Controler_script->curent_ring_colors;
}

void Main_Ring::start_path_create() {
    if (!pathManeger_script) {
        logError("start_path_create", "has no BallPathManeger");
        return;
    }
    pathManeger_script->pathControler(curent_step);
}

void Main_Ring::chenge_stete_can_ball_Create() {
    if (!ball_creater_script) {
        logError("chenge_stete_can_ball_Create", "has no BallCreter");
        return;
    }
    ball_creater_script->change_step();
}

void Main_Ring::set_scaling_bool(std::int32_t value) {
    if (value == 0) {
        scaling = false;
    } else if (value == 1) {
        if (object().childCount() >= 1) {
            const auto* sprite = object().child(0).get<engine::SpriteRenderer>();
            // A first segment that is still faded or has no sprite starts the freeze without the
            // sound.
            if (sprite != nullptr && sprite->color.a >= 0.9f) {
                if (AudioManeger* audio = AudioManeger::instance())
                    audio->play("scaling");
            }
        }
        scaling = true;
    }
    // Also runs when the flag has not changed, so releasing with 0 clears the balls just as
    // freezing does.
    send_scaling_bool_to_other_scripts();
}

void Main_Ring::send_scaling_bool_to_other_scripts() {
    // The two receivers are handled separately, so a missing spawner does not stop the turning
    // lock from being updated.
    if (ball_creater_script) {
        ball_creater_script->scaling = scaling;
        ball_creater_script->remove_Childs(true);
    } else {
        logError("send_scaling_bool_to_other_scripts", "has no BallCreter");
    }
    if (mainRing_Controler_script)
        mainRing_Controler_script->can_tuch_to_rotate = !scaling;
    else
        logError("send_scaling_bool_to_other_scripts", "has no MainRing_Controler on its parent");
}

float ringSpacing(std::int32_t segments) {
    // Whole-number division by zero is undefined, hence the early return.
    if (segments == 0)
        return 0.0f;
    // The remainder is dropped: 7 segments at 51 degrees cover 357, leaving 3 degrees extra before
    // the first one.
    return static_cast<float>(360 / segments);
}

}  // namespace melorix
