#pragma once
// Shares a screenshot of the score panel with a message and a link to the game through the
// native share sheet (services().share), straight to a popular app when one is installed.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "platform/share_sheet.h"

namespace melorix {

class ShareOnSocialMedia : public engine::Component {
  public:
    // Set in the scene.
    engine::ObjectRef Panel_share;
    engine::Ref<engine::ui::Text> txtPanelScore;  // its text goes into the message
    engine::ObjectRef share_btn;

    // The apps a share goes to when installed, the earliest installed one first.
    static constexpr std::array<std::string_view, 6> kPreferredTargets = {
        "com.whatsapp",         "com.instagram.android",
        "com.facebook.katana",  "com.ss.android.ugc.trill",
        "com.snapchat.android", "com.twitter.android"};
    static constexpr std::string_view kPicture = "sharedimg.png";  // in the cache folder

    // Bound to the share button.
    void ShareScore();
    // At the end of this frame: captures the screen into kPicture (replacing the last one) and
    // opens the share sheet with it, the message and the first installed preferred app. When
    // the capture fails or no share sheet is bound the routine ends with no share and no
    // outcome (the engine has logged the failed capture).
    engine::Routine TakeScreenshotAndShare(platform::ShareOutcomeHandler handler);

    // The outcome handler: reports the share to analytics.
    static void OnShareOutcome(platform::ShareOutcome outcome, const std::string& target);
    // "Ho totalizzato <score> punti. Prova a battermi: <link>", the link of this platform's
    // store page (none on a desktop).
    static std::string Message(std::string_view score);
    // The first preferred app the sheet says is installed; none when none is.
    static std::optional<std::string> PreferredTarget(const platform::ShareSheet& sheet);
};

}  // namespace melorix
