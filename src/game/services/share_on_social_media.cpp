/*
 * Turns a button press into a native share: the handler starts a routine that captures the screen,
 * fills a request with the message and target app, and opens the sheet. The outcome comes back
 * through the handler passed along the way, which forwards it to event tracking. The capture comes
 * before the sheet lookup, so a missing sheet still leaves a new picture behind.
 */
#include "game/services/share_on_social_media.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "engine/device_info.h"
#include "engine/engine.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/services/event_tracking.h"
#include "platform/services.h"

namespace melorix {

void ShareOnSocialMedia::ShareScore() {
    startRoutine(TakeScreenshotAndShare(OnShareOutcome));
}

engine::Routine ShareOnSocialMedia::TakeScreenshotAndShare(platform::ShareOutcomeHandler handler) {
    co_await engine::waitForEndOfFrame();
    const auto picture = engine().captureScreen(std::filesystem::path(kPicture));
    if (!picture)
        co_return;
    platform::ShareSheet* sheet = platform::services()->share;
    if (sheet == nullptr)
        co_return;
    // A standard exception from building the request or opening the sheet becomes one error line,
    // and the routine still ends normally.
    try {
        platform::ShareRequest request;
        request.attachment = *picture;
        request.subject = "This is my score";
        // An unset text reference gives an empty score rather than a null access.
        request.text = Message(txtPanelScore ? txtPanelScore->text : std::string());
        request.target = PreferredTarget(*sheet);
        sheet->open(request, std::move(handler));
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(
            std::string("kelvo-script: ShareOnSocialMedia.TakeScreenshotAndShare ") + e.what());
    }
}

void ShareOnSocialMedia::OnShareOutcome(platform::ShareOutcome outcome, const std::string& target) {
    EventTracking::ChallengeClick(platform::shareOutcomeName(outcome), target);
}

std::string ShareOnSocialMedia::Message(std::string_view score) {
    std::string link;
    switch (Savings::Device().platform) {
        case engine::PlatformKind::Android:
            link = Savings::LinkAppAndroid();
            break;
        case engine::PlatformKind::IPhone:
            link = Savings::LinkAppIos();
            break;
        // The link stays empty here, so the message ends right after "battermi: ".
        case engine::PlatformKind::Desktop:
            break;
    }
    return "Ho totalizzato " + std::string(score) + " punti. Prova a battermi: " + link;
}

std::optional<std::string> ShareOnSocialMedia::PreferredTarget(const platform::ShareSheet& sheet) {
    // Array order is the priority: with Instagram and Snapchat installed, Instagram is returned.
    for (const std::string_view app : kPreferredTargets) {
        if (sheet.isAppInstalled(app))
            return std::string(app);
    }
    return std::nullopt;
}

}  // namespace melorix
