/*
 * Shows scores on texts, hides a button and keeps one object alive across scene loads. The score
 * components look for their text when they start and test the reference again at each write, so a
 * missing text is reported once and then skipped silently. DontDestroyThis instances share one
 * registered reference: creation claims it, destruction gives it up, and a duplicate leaves it
 * alone.
 */
#include "game/gameplay/interface_bits.h"

#include <limits>
#include <string>
#include <string_view>

#include "engine/console.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

void missingOn(std::string_view operation, std::string_view what, const engine::Object& on) {
    KelvoLogger::ErrorLog("kelvo-script: " + std::string(operation) + " no " + std::string(what) +
                          " on " + on.name());
}

// The registered instance; a Ref, so that it reads as none once its object is destroyed, even
// by an engine that goes away without unloading its scene.
engine::Ref<DontDestroyThis>& registered() {
    static engine::Ref<DontDestroyThis> instance;
    return instance;
}

}  // namespace

// --- ScoreView -------------------------------------------------------------------------------

void ScoreView::onStart() {
    text = object().get<engine::ui::Text>();
    if (!text)
        missingOn("ScoreView.onStart", "text", object());
}

void ScoreView::onFrame() {
    if (engine::ui::Text* t = text.get())
        t->text = std::to_string(Savings::Bestscore());
}

// --- addScore --------------------------------------------------------------------------------

void addScore::onStart() {
    // A text set in the scene is kept; the lookup on this object is the fallback.
    if (!text)
        text = object().get<engine::ui::Text>();
    if (!text) {
        missingOn("addScore.onStart", "text", object());
        return;
    }
    // Shows the scene's starting score before the first press.
    show();
}

void addScore::add() {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Compares before adding, because signed overflow is undefined: 2147483637 still adds up to
    // exactly 2147483647, while 2147483638 goes straight to that maximum.
    score = score > kMax - 10 ? kMax : score + 10;
    show();
}

void addScore::Submit() {}

void addScore::show() {
    if (engine::ui::Text* t = text.get())
        t->text = std::to_string(score);
}

// --- deActive_btns ---------------------------------------------------------------------------

void deActive_btns::onCreate() {
    offer("deActive", &deActive_btns::deActive);
}

void deActive_btns::deActive() {
    engine::console::plain("deActive");
    object().setActive(false);
    if (auto* button = object().get<engine::ui::Button>())
        button->interactable = false;
    else
        missingOn("deActive_btns.deActive", "button", object());
}

// --- DontDestroyThis -------------------------------------------------------------------------

DontDestroyThis* DontDestroyThis::instance() {
    return registered().get();
}

void DontDestroyThis::onCreate() {
    if (instance() != nullptr && instance() != this) {
        object().destroy();
        return;
    }
    registered() = this;
    object().keepAcrossLoads();
}

void DontDestroyThis::onFrame() {
    // Scenes 0 and 1 keep the object; from index 2 on it goes.
    if (engine().activeSceneIndex() > 1)
        object().destroy();
}

void DontDestroyThis::onDestroy() {
    // A duplicate also ends up here, and must not clear the registration of the instance that
    // stays.
    if (instance() == this)
        registered() = nullptr;
}

}  // namespace melorix
