/*
 * Builds the modal purchase question and reports the player's answer. The panel's root carries a
 * component that listens to both buttons and to Escape, and all three lead to one function that
 * passes on the first answer. Answering does not close the panel; the returned handle controls
 * that.
 */
#include "platform/local/store_screen.h"

#include <algorithm>
#include <utility>

#include "engine/ui.h"

namespace platform::local {

using engine::Color;
namespace ui = engine::ui;

namespace {

// Takes the panel's buttons and Escape, and gives the first answer.
class Confirmation final : public engine::Component {
  public:
    std::function<void(bool)> answered;

    void bind(ui::Button& buy, ui::Button& cancel) {
        buy.onClick.subscribe(this, [this] { answer(true); });
        cancel.onClick.subscribe(this, [this] { answer(false); });
    }

  protected:
    void onFrame() override {
        if (object().destroyRequested())
            return;
        // Reads the input as this object sees it, so Escape does not count while another panel
        // holds the input.
        const auto& keys = engine().input().frameFor(&object()).keysDown;
        if (std::find(keys.begin(), keys.end(), engine::Key::Escape) != keys.end())
            answer(false);
    }

  private:
    // The callback is moved to a local and the member cleared before the call, so a second click
    // or Escape finds nothing to run, and the callable outlives a callback that drops the panel.
    void answer(bool buy) {
        if (auto done = std::move(answered)) {
            answered = nullptr;
            done(buy);
        }
    }
};

}  // namespace

std::string purchaseQuestion(const std::string& title, const std::string& price,
                             const std::string& currency) {
    return "Buy " + title + " for " + price + " " + currency + "?";
}

OverlayPanel openPurchaseConfirmation(engine::Engine& engine, const std::string& question,
                                      std::function<void(bool buy)> answered) {
    OverlayPanel panel(engine, kStoreConfirmation, kFullCanvas, OverlayPanel::Input::Modal);
    engine::Object& root = *panel.root();
    OverlayPanel::image(root, "Shade", kFullCanvas, {0.0f, 0.0f, 0.0f, 0.6f});
    // Centred across the canvas: 90 + 900 + 90 = 1080. Children are placed from the box's own
    // lower-left corner, so the buttons leave 60 at each side and between them (60 + 360 + 60 +
    // 360 + 60 = 900).
    engine::Object& box =
        OverlayPanel::image(root, "Box", {90, 700, 900, 560}, {0.12f, 0.12f, 0.16f, 0.96f})
            .object();
    OverlayPanel::text(box, "Store", "Store", {40, 450, 820, 80}, 48.0f, {1.0f, 0.9f, 0.3f, 1.0f});
    OverlayPanel::text(box, kStoreQuestion, question, {40, 230, 820, 200}, 64.0f);
    ui::Button& cancel = OverlayPanel::button(box, kStoreCancelButton, "Cancel", {60, 50, 360, 150},
                                              {0.35f, 0.35f, 0.4f, 1.0f});
    ui::Button& buy = OverlayPanel::button(box, kStoreBuyButton, "Buy", {480, 50, 360, 150},
                                           {0.15f, 0.55f, 0.25f, 1.0f});
    auto& confirmation = root.add<Confirmation>();
    confirmation.answered = std::move(answered);
    confirmation.bind(buy, cancel);
    // The caller must keep this handle, since dropping it closes the question unanswered.
    return panel;
}

}  // namespace platform::local
