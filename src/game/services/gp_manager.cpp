/*
 * Wraps each game-services call in guarded, which turns an exception into an error line. An
 * operation takes its own Bound, so it works with the platform bound at that moment and does
 * nothing when there is none. Signing in runs Init first, and its completion may go on to
 * ShowLeaderboardUI.
 */
#include "game/services/gp_manager.h"

#include <exception>
#include <string>

#include "game/diagnostics/kelvo_logger.h"
#include "game/services/event_tracking.h"
#include "game/services/gpgs_ids.h"
#include "platform/game_services.h"
#include "platform/services.h"

namespace melorix {
namespace {

// The platform bound now, held for the length of one operation.
struct Bound {
    // Sharing ownership keeps the services record alive while the raw gameServices pointer is in
    // use. Test the Bound before using the arrow, which does not check for null.
    std::shared_ptr<const platform::Services> services = platform::services();
    platform::GameServicesPlatform* operator->() const { return services->gameServices; }
    explicit operator bool() const { return services->gameServices != nullptr; }
};

// Rethrowing is how the exception's type is recovered from the pointer, so failure must not be
// null.
std::string messageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// Runs a step; a failure is one error line, the prefix followed by its message.
template <class Step>
void guarded(const std::string& prefix, Step&& step) {
    try {
        step();
    } catch (...) {
        KelvoLogger::ErrorLog(prefix + messageOf(std::current_exception()));
    }
}

}  // namespace

bool GPManager::IsAuthenticated() {
    // This value stands when the check throws, since guarded swallows the exception.
    bool signedIn = false;
    guarded("GPManager IsAuthenticated ", [&] {
        const Bound platform;
        signedIn = platform && platform->isAuthenticated();
    });
    return signedIn;
}

void GPManager::Init() {
    KelvoLogger::DebugLog("GPManager Init");
    guarded("GPManager Init ", [] {
        const Bound platform;
        if (!platform)
            return;
        platform->initialize();
        platform->activate();
    });
}

void GPManager::AuthenticateUser(bool openLeaderboard) {
    // Init logs its own failure and returns normally, so the sign-in below is attempted even then.
    Init();
    guarded("GPManager AuthenticateUser ", [openLeaderboard] {
        const Bound platform;
        if (!platform)
            return;
        // The flag is captured by value because the completion may run after this function has
        // returned.
        platform->authenticate([openLeaderboard](bool success) {
            if (openLeaderboard)
                ShowLeaderboardUI();
            KelvoLogger::DebugLog(success ? "google-play-services: LOGGED"
                                          : "google-play-services: UNABLE TO SIGN IN");
        });
    });
}

void GPManager::PostToLeader(std::int64_t score) {
    guarded("GPManager PostToLeader ", [score] {
        const Bound platform;
        // Asks the platform directly instead of calling IsAuthenticated, so check and post use the
        // same Bound and a failure of either carries this operation's prefix.
        if (!platform || !platform->isAuthenticated())
            return;
        platform->reportScore(score, GPGSIds::leaderboard_zunker, [](bool success) {
            if (success)
                KelvoLogger::DebugLog("google-play-services: POSTED SCORE TO LEADERBOARD");
            else
                KelvoLogger::ErrorLog("google-play-services: UNABLE TO POST TO LEADERBOARD");
        });
    });
}

void GPManager::ShowLeaderboardUI() {
    // Either step's failure is its message alone.
    guarded("", [] {
        // Comes before the platform test, so the click is reported even when no leaderboard can
        // open.
        EventTracking::LeaderBoardClick();
        const Bound platform;
        if (platform)
            platform->showLeaderboardUI(GPGSIds::leaderboard_zunker);
    });
}

void GPManager::ShowAchievements() {
    guarded("GPManager ShowAchievements ", [] {
        const Bound platform;
        if (platform && platform->isAuthenticated())
            platform->showAchievementsUI();
    });
}

void GPManager::RealizeAchievement() {
    guarded("GPManager RealizeAchievement ", [] {
        const Bound platform;
        // The empty completion means that a refused report leaves no log line.
        if (platform && platform->isAuthenticated())
            platform->reportProgress(GPGSIds::achievement_15_notes_in_a_row, 100.0, [](bool) {});
    });
}

}  // namespace melorix
