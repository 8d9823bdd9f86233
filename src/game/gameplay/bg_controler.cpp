/*
 * Chooses a background number with its ring colours and runs the change from the previous
 * background. set() only makes the choice; setBg() then acts on it, comparing random with
 * last_random, so it has to come second. last_random_hidener() closes the change by making the
 * current number the previous one, and bg_img, sitting on a child image, passes that call up to
 * its parent. A last_random of -1 means there is no previous background.
 */
#include "game/gameplay/bg_controler.h"

#include <algorithm>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

// The operation includes the class name here, because this helper serves two classes as well as
// the outside callers named to colorOfSet().
void logError(std::string_view operation, const std::string& message) {
    KelvoLogger::ErrorLog("kelvo-script: " + std::string(operation) + " " + message);
}

// The child at index with component T, or none with one error line.
template <class T>
T* childPart(const engine::Object& background, std::int32_t index, std::string_view part,
             std::string_view operation) {
    // Negative numbers are ruled out before the cast to an unsigned type. With 4 images, 0 to 3
    // pass and 4 is reported; callers get a null pointer and skip their step.
    if (index < 0 || static_cast<std::size_t>(index) >= background.childCount()) {
        logError(operation, background.name() + " has " + std::to_string(background.childCount()) +
                                " images, none at " + std::to_string(index));
        return nullptr;
    }
    const engine::Object& image = background.child(static_cast<std::size_t>(index));
    T* found = image.get<T>();
    if (found == nullptr)
        logError(operation, "image " + image.name() + " has no " + std::string(part));
    return found;
}

}  // namespace

ColorSet makeColorSet(std::vector<engine::Color> colors) {
    // The vector is moved in and becomes read-only, so every holder of the set can share one copy
    // without seeing it change.
    return std::make_shared<const std::vector<engine::Color>>(std::move(colors));
}

std::optional<engine::Color> colorOfSet(const ColorSet& set, std::int32_t index,
                                        std::string_view caller) {
    // An unset set counts as empty, so the range test below also keeps the null pointer from being
    // dereferenced.
    const std::size_t size = set ? set->size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        logError(caller, "colour set holds " + std::to_string(size) + " colours, none at " +
                             std::to_string(index));
        return std::nullopt;
    }
    return (*set)[static_cast<std::size_t>(index)];
}

void Bg_Controler::onStart() {
    set_random_array();
}

void Bg_Controler::set_random_array() {
    number_for_random_bgColor = {0, 1, 2, 3};
}

std::int32_t Bg_Controler::create_random_num() {
    const auto size = static_cast<int>(number_for_random_bgColor.size());
    const std::int32_t r = engine().random().range(0, size);
    const auto it =
        std::find(number_for_random_bgColor.begin(), number_for_random_bgColor.end(), r);
    if (it != number_for_random_bgColor.end())
        number_for_random_bgColor.erase(it);
    return r;
}

// Nothing visible changes here, and last_random is left alone so that setBg() can still find the
// outgoing background.
void Bg_Controler::set() {
    random = create_random_num();
    switch (random) {
        case 0:
            curent_ring_colors = color1;
            break;
        case 1:
            curent_ring_colors = color2;
            break;
        case 2:
            curent_ring_colors = color3;
            break;
        case 3:
            curent_ring_colors = color4;
            break;
        case 4:
            curent_ring_colors = color5;
            break;
        default:
            break;
    }
}

void Bg_Controler::setBg() {
    constexpr std::string_view kOperation = "Bg_Controler.setBg";
    if (last_random != -1) {
        if (auto* canvas =
                childPart<engine::ui::Canvas>(object(), last_random, "Canvas", kOperation))
            canvas->sortingOrder = 0;
    }
    // Drawing the same number again changes nothing on screen, so no animation is started.
    if (last_random != random) {
        if (auto* animator = childPart<engine::Animator>(object(), 0, "Animator", kOperation))
            animator->setTrigger("bgView");
    }
}

void Bg_Controler::last_random_hidener() {
    if (last_random != -1 && last_random != random) {
        if (auto* animator = childPart<engine::Animator>(object(), 0, "Animator",
                                                         "Bg_Controler.last_random_hidener"))
            animator->setTrigger("bgHiden");
    }
    // Must stay last: updating it before the test would make both numbers equal, and "bgHiden"
    // would never be sent.
    last_random = random;
}

void bg_img::onCreate() {
    offer("last_random_gameObj_hidener", &bg_img::last_random_gameObj_hidener);
}

void bg_img::onStart() {
    engine::Object* parent = object().parent();
    // Looked up once at start; a parent without the component leaves this empty, and each later
    // call reports that and does nothing.
    bg_Controler = parent != nullptr ? parent->get<Bg_Controler>() : nullptr;
}

void bg_img::last_random_gameObj_hidener() {
    if (!bg_Controler) {
        logError("bg_img.last_random_gameObj_hidener",
                 "no Bg_Controler on the parent of " + object().name());
        return;
    }
    bg_Controler->last_random_hidener();
}

}  // namespace melorix
