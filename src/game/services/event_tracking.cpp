/*
 * Carries a game event from one EventTracking call to up to two sinks. Each EventTracking method
 * hands forward a pair of calls, and forward runs those whose switch is on, the second sink before
 * the social one. The FBEventsTracking methods choose an event name, value and parameters, which
 * SendEvent passes to the SDK inside guardedSdkCall; a purchase takes the same guard straight to
 * logPurchase. The GAEventsTracking methods just throw, and forward turns that into an error line.
 */
#include "game/services/event_tracking.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/device_info.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/services.h"

namespace melorix {
namespace {

using platform::EventParameters;

// Calls the second sink when it is on (catching its not-implemented failure), then the social
// SDK's sink when that is on.
template <class Second, class Social>
void forward(const char* operation, Second&& second, Social&& social) {
    // Both switches are read again on each event, so a change takes effect from the next one. A
    // failure of this sink ends here, which lets the social call below still run.
    if (EventTracking::LogToAnalyticsDK) {
        try {
            second();
        } catch (const std::exception& e) {
            // An unimplemented call names its operation twice: "kelvo-script:
            // EventTracking.RestartClick GAEventsTracking.RestartClick is not implemented".
            KelvoLogger::ErrorLog(std::string("kelvo-script: EventTracking.") + operation + " " +
                                  e.what());
        }
    }
    // Needs no try of its own, because guardedSdkCall already catches the SDK's failures and logs
    // them under another prefix.
    if (EventTracking::LogToFBSDK)
        social();
}

// Runs one call of the social SDK; a failure is one error line.
template <class Call>
void guardedSdkCall(Call&& call) {
    try {
        // Keeps the services record alive until the call has returned. Looking it up inside the
        // try means that a failure here is logged too.
        const auto bound = platform::services();
        if (bound->social == nullptr)
            return;
        call(*bound->social);
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("send event to FB ") + e.what());
    } catch (...) {
        // Catches whatever does not derive from std::exception; it has no message to read, so a
        // fixed text stands in.
        KelvoLogger::ErrorLog("send event to FB unknown failure");
    }
}

// Has to throw on every path: the GAEventsTracking methods are declared [[noreturn]] and end with
// this call, and returning from such a function is undefined behaviour.
[[noreturn]] void notImplemented(const char* operation) {
    throw GAEventsTracking::NotImplemented(std::string("GAEventsTracking.") + operation +
                                           " is not implemented");
}

}  // namespace

// --- EventTracking ---------------------------------------------------------------------------

void EventTracking::DailyRewardAchieved(const DailyReward& reward) {
    // The lambdas may capture by reference because forward runs them before it returns. Queuing
    // them for later would need copies of the reward, and of the string views captured further
    // down.
    forward(
        "DailyRewardAchieved", [&] { GAEventsTracking::DailyRewardAchieved(reward); },
        [&] { FBEventsTracking::DailyRewardAchieved(reward); });
}
void EventTracking::DoubleDailyRewardAchieved(const DailyReward& reward) {
    forward(
        "DoubleDailyRewardAchieved", [&] { GAEventsTracking::DoubleDailyRewardAchieved(reward); },
        [&] { FBEventsTracking::DoubleDailyRewardAchieved(reward); });
}
void EventTracking::RewardClaimed(const DailyReward& reward) {
    forward(
        "RewardClaimed", [&] { GAEventsTracking::RewardClaimed(reward); },
        [&] { FBEventsTracking::RewardClaimed(reward); });
}
void EventTracking::ChallengeClick(std::string_view result, std::string_view target) {
    forward(
        "ChallengeClick", [&] { GAEventsTracking::ChallengeClick(result, target); },
        [&] { FBEventsTracking::ChallengeClick(result, target); });
}
void EventTracking::ContinueClick() {
    // With no arguments to bind, the sinks' static methods are passed directly instead of through
    // lambdas.
    forward("ContinueClick", GAEventsTracking::ContinueClick, FBEventsTracking::ContinueClick);
}
void EventTracking::RestartClick() {
    forward("RestartClick", GAEventsTracking::RestartClick, FBEventsTracking::RestartClick);
}
void EventTracking::MinigameCompleted(std::string_view game) {
    forward(
        "MinigameCompleted", [&] { GAEventsTracking::MinigameCompleted(game); },
        [&] { FBEventsTracking::MinigameCompleted(game); });
}
void EventTracking::LevelPurchased(std::string_view description, std::int32_t value) {
    forward(
        "LevelPurchased", [&] { GAEventsTracking::LevelPurchased(description, value); },
        [&] { FBEventsTracking::LevelPurchased(description, value); });
}
void EventTracking::LeaderBoardClick() {
    forward("LeaderBoardClick", GAEventsTracking::LeaderBoardClick,
            FBEventsTracking::LeaderBoardClick);
}
void EventTracking::AchieveLevelToFB(std::string_view title, std::int32_t value) {
    forward(
        "AchieveLevelToFB", [&] { GAEventsTracking::AchieveLevelToFB(title, value); },
        [&] { FBEventsTracking::AchieveLevelToFB(title, value); });
}
void EventTracking::ButtonClick(std::string_view buttonName) {
    forward(
        "ButtonClick", [&] { GAEventsTracking::ButtonClick(buttonName); },
        [&] { FBEventsTracking::ButtonClick(buttonName); });
}
void EventTracking::LogBannerImpression() {
    forward("LogBannerImpression", GAEventsTracking::LogBannerImpression,
            FBEventsTracking::LogBannerImpression);
}
void EventTracking::LogBannerClick() {
    forward("LogBannerClick", GAEventsTracking::LogBannerClick, FBEventsTracking::LogBannerClick);
}
void EventTracking::LogInterstitialImpression() {
    forward("LogInterstitialImpression", GAEventsTracking::LogInterstitialImpression,
            FBEventsTracking::LogInterstitialImpression);
}
void EventTracking::LogInterstitialClick() {
    forward("LogInterstitialClick", GAEventsTracking::LogInterstitialClick,
            FBEventsTracking::LogInterstitialClick);
}
void EventTracking::LogRewardImpression() {
    forward("LogRewardImpression", GAEventsTracking::LogRewardImpression,
            FBEventsTracking::LogRewardImpression);
}
void EventTracking::LogRewardClick() {
    forward("LogRewardClick", GAEventsTracking::LogRewardClick, FBEventsTracking::LogRewardClick);
}
// Both pointers are passed on unchecked: FBEventsTracking::ProductPurchased treats a null product
// as a failure and accepts a null store product.
void EventTracking::ProductPurchased(const VantelProduct* vantel_product,
                                     const platform::StoreProduct* iap_product,
                                     std::string_view currency) {
    forward(
        "ProductPurchased",
        [&] { GAEventsTracking::ProductPurchased(vantel_product, iap_product, currency); },
        [&] { FBEventsTracking::ProductPurchased(vantel_product, iap_product, currency); });
}

// --- FBEventsTracking ------------------------------------------------------------------------

void FBEventsTracking::SendEvent(std::string_view eventName, std::int32_t eventValue,
                                 const EventParameters& parameters) {
    // The value goes out as a float, which holds every whole number exactly only up to 16,777,216;
    // 16,777,217 is sent as 16,777,216.
    guardedSdkCall([&](platform::SocialSdk& sdk) {
        sdk.logAppEvent(std::string(eventName), static_cast<float>(eventValue), parameters);
    });
}

void FBEventsTracking::SendEvent(std::string_view eventName, std::string_view parName,
                                 std::string_view parValue, std::int32_t eventValue) {
    EventParameters parameters;
    // An empty name leaves the map empty and drops the value text with it; the event itself is
    // still sent.
    if (!parName.empty())
        parameters.emplace(std::string(parName), std::string(parValue));
    SendEvent(eventName, eventValue, parameters);
}

// The three ad formats share one event name and differ only in ad_type. LogAdClick uses the same
// key and the same three words, so impressions and clicks can be matched by format.
void FBEventsTracking::LogAdImpression(std::string_view type) {
    SendEvent("AdImpression", "ad_type", type, 1);
}

void FBEventsTracking::LogAdClick(std::string_view type) {
    SendEvent("AdClick", "ad_type", type, 1);
}

// Order and value are sent as numbers here, while the doubled event sends them as text.
void FBEventsTracking::DailyRewardAchieved(const DailyReward& reward) {
    SendEvent("Daily Reward", reward.Value,
              {{"fb_daily_reward_order", reward.Order},
               {"fb_daily_reward_value", reward.Value},
               {"fb_daily_reward_type", std::string(rewardTypeName(reward.Reward_Type))}});
}

void FBEventsTracking::DoubleDailyRewardAchieved(const DailyReward& reward) {
    // Reward values come from the remote configuration: a huge one saturates instead of
    // overflowing.
    const auto doubled = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        2 * std::int64_t{reward.Value}, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    // A reward of 50 is sent as 100. One of 1,500,000,000 doubles to 3,000,000,000 in 64 bits and
    // is clamped to 2,147,483,647. The clamped figure serves as both event value and parameter,
    // and the reward itself stays unchanged.
    SendEvent("Double Daily Reward", doubled,
              {{"fb_daily_reward_order", std::to_string(reward.Order)},
               {"fb_daily_reward_value", std::to_string(doubled)},
               {"fb_daily_reward_type", std::string(rewardTypeName(reward.Reward_Type))}});
}

// The amount is sent twice, as the event value and as text in the parameter; the reward's order
// and type are left out.
void FBEventsTracking::RewardClaimed(const DailyReward& reward) {
    SendEvent("Claim money", "fb_reward_claim_value", std::to_string(reward.Value), reward.Value);
}

void FBEventsTracking::ChallengeClick(std::string_view result, std::string_view target) {
    SendEvent("Challenge completed", 1,
              {{"fb_challenge_result", std::string(result)},
               {"fb_challenge_target", std::string(target)}});
}

void FBEventsTracking::ContinueClick() {
    SendEvent("Continue", 1, {});
}

void FBEventsTracking::RestartClick() {
    SendEvent("Restart", 1, {});
}

// The button is part of the event name rather than a parameter: "Shop" gives "Shop Click", so each
// distinct button name makes a separate event.
void FBEventsTracking::ButtonClick(std::string_view buttonName) {
    SendEvent(std::string(buttonName) + " Click", 1, {});
}

void FBEventsTracking::MinigameCompleted(std::string_view game) {
    SendEvent("Minigame completed", "fb_minigame_name", game, 1);
}

// An empty description is still sent as a parameter, because SendEvent tests the parameter's name
// and not its text.
void FBEventsTracking::LevelPurchased(std::string_view description, std::int32_t value) {
    SendEvent("Level Purchased", "fb_level_purchased", description, value);
}

void FBEventsTracking::LeaderBoardClick() {
    SendEvent("Leaderboard Click", 1, {});
}

// This is the SDK's predefined event name for reaching a level, so changing it would turn the
// report into a custom event.
void FBEventsTracking::AchieveLevelToFB(std::string_view title, std::int32_t value) {
    SendEvent("fb_mobile_level_achieved", "fb_level", title, value);
}

void FBEventsTracking::LogBannerImpression() {
    LogAdImpression("banner");
}
void FBEventsTracking::LogInterstitialImpression() {
    LogAdImpression("interstitial");
}
void FBEventsTracking::LogRewardImpression() {
    LogAdImpression("reward_video");
}
void FBEventsTracking::LogBannerClick() {
    LogAdClick("banner");
}
void FBEventsTracking::LogInterstitialClick() {
    LogAdClick("interstitial");
}
void FBEventsTracking::LogRewardClick() {
    LogAdClick("reward_video");
}

// Skips SendEvent because a purchase carries a price and a currency instead of an event value. The
// parameters are built inside the guard, so a failure while reading the product or the device
// settings also ends as one error line.
void FBEventsTracking::ProductPurchased(const VantelProduct* vantel_product,
                                        const platform::StoreProduct* iap_product,
                                        std::string_view /*currency: the store's code is used*/) {
    guardedSdkCall([&](platform::SocialSdk& sdk) {
        // The throw lands in guardedSdkCall's own catch and is logged as "send event to FB no
        // product", with no purchase sent. When no SDK is bound, this check is not reached.
        if (vantel_product == nullptr)
            throw std::invalid_argument("no product");
        const EventParameters parameters{
            {"fb_packagename", Savings::Device().productName},
            {"fb_product_name", vantel_product->Title},
            {"fb_product_value", vantel_product->Value},
            {"fb_product_action", std::string(productActionName(vantel_product->Action))}};
        // Stays empty when there is no store product or it has no metadata, and the purchase is
        // still logged. The amount comes from vantel_product either way.
        std::string isoCurrency;
        if (iap_product != nullptr && iap_product->metadata)
            isoCurrency = iap_product->metadata->isoCurrencyCode;
        sdk.logPurchase(vantel_product->Cost, isoCurrency, parameters);
    });
}

// --- GAEventsTracking ------------------------------------------------------------------------

void GAEventsTracking::DailyRewardAchieved(const DailyReward&) {
    // Each method of this class passes its own name to notImplemented, and the parameters are
    // unnamed because nothing reads them. EventTracking's switch for this sink starts off, so by
    // default it calls none of them.
    notImplemented("DailyRewardAchieved");
}
void GAEventsTracking::DoubleDailyRewardAchieved(const DailyReward&) {
    notImplemented("DoubleDailyRewardAchieved");
}
void GAEventsTracking::RewardClaimed(const DailyReward&) {
    notImplemented("RewardClaimed");
}
void GAEventsTracking::ChallengeClick(std::string_view, std::string_view) {
    notImplemented("ChallengeClick");
}
void GAEventsTracking::ContinueClick() {
    notImplemented("ContinueClick");
}
void GAEventsTracking::RestartClick() {
    notImplemented("RestartClick");
}
void GAEventsTracking::MinigameCompleted(std::string_view) {
    notImplemented("MinigameCompleted");
}
void GAEventsTracking::LevelPurchased(std::string_view, std::int32_t) {
    notImplemented("LevelPurchased");
}
void GAEventsTracking::LeaderBoardClick() {
    notImplemented("LeaderBoardClick");
}
void GAEventsTracking::AchieveLevelToFB(std::string_view, std::int32_t) {
    notImplemented("AchieveLevelToFB");
}
void GAEventsTracking::ButtonClick(std::string_view) {
    notImplemented("ButtonClick");
}
void GAEventsTracking::LogBannerImpression() {
    notImplemented("LogBannerImpression");
}
void GAEventsTracking::LogBannerClick() {
    notImplemented("LogBannerClick");
}
void GAEventsTracking::LogInterstitialImpression() {
    notImplemented("LogInterstitialImpression");
}
void GAEventsTracking::LogInterstitialClick() {
    notImplemented("LogInterstitialClick");
}
void GAEventsTracking::LogRewardImpression() {
    notImplemented("LogRewardImpression");
}
void GAEventsTracking::LogRewardClick() {
    notImplemented("LogRewardClick");
}
void GAEventsTracking::ProductPurchased(const VantelProduct*, const platform::StoreProduct*,
                                        std::string_view) {
    notImplemented("ProductPurchased");
}

}  // namespace melorix
