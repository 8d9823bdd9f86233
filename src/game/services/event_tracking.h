#pragma once
// Analytics: one operation per event the game reports. EventTracking forwards each to the
// sinks that are switched on; FBEventsTracking turns it into an app event (or a purchase) of
// the social SDK; GAEventsTracking is a second sink whose service is not chosen yet.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/menus/daily_reward.h"
#include "game/store/vantel_product.h"
#include "platform/purchasing.h"
#include "platform/social_sdk.h"

namespace melorix {

class EventTracking {
  public:
    static inline bool LogToFBSDK = true;
    static inline bool LogToAnalyticsDK = false;

    static void DailyRewardAchieved(const DailyReward& reward);
    static void DoubleDailyRewardAchieved(const DailyReward& reward);
    static void RewardClaimed(const DailyReward& reward);
    static void ChallengeClick(std::string_view result, std::string_view target);
    static void ContinueClick();
    static void RestartClick();
    static void MinigameCompleted(std::string_view game);
    static void LevelPurchased(std::string_view description, std::int32_t value);
    static void LeaderBoardClick();
    static void AchieveLevelToFB(std::string_view title, std::int32_t value);
    static void ButtonClick(std::string_view buttonName);
    static void LogBannerImpression();
    static void LogBannerClick();
    static void LogInterstitialImpression();
    static void LogInterstitialClick();
    static void LogRewardImpression();
    static void LogRewardClick();
    static void ProductPurchased(const VantelProduct* vantel_product,
                                 const platform::StoreProduct* iap_product,
                                 std::string_view currency);
};

// App events of the social SDK (services().social; nothing when none is bound). A failure of
// the SDK becomes one error line "send event to FB " + its message: analytics never stops play.
class FBEventsTracking {
  public:
    static void DailyRewardAchieved(const DailyReward& reward);
    static void DoubleDailyRewardAchieved(const DailyReward& reward);
    static void RewardClaimed(const DailyReward& reward);
    static void ChallengeClick(std::string_view result, std::string_view target);
    static void ContinueClick();
    static void RestartClick();
    static void MinigameCompleted(std::string_view game);
    static void LevelPurchased(std::string_view description, std::int32_t value);
    static void LeaderBoardClick();
    static void AchieveLevelToFB(std::string_view title, std::int32_t value);
    static void ButtonClick(std::string_view buttonName);
    static void LogBannerImpression();
    static void LogBannerClick();
    static void LogInterstitialImpression();
    static void LogInterstitialClick();
    static void LogRewardImpression();
    static void LogRewardClick();
    static void ProductPurchased(const VantelProduct* vantel_product,
                                 const platform::StoreProduct* iap_product,
                                 std::string_view currency);

    static void SendEvent(std::string_view eventName, std::int32_t eventValue,
                          const platform::EventParameters& parameters);
    // A map with parName -> parValue only when parName is not empty.
    static void SendEvent(std::string_view eventName, std::string_view parName,
                          std::string_view parValue, std::int32_t eventValue);
    static void LogAdImpression(std::string_view type);
    static void LogAdClick(std::string_view type);
};

// Not implemented: every operation throws NotImplemented, which EventTracking catches and
// logs, so switching the sink on by mistake never stops the game.
class GAEventsTracking {
  public:
    struct NotImplemented : std::logic_error {
        using std::logic_error::logic_error;
    };

    [[noreturn]] static void DailyRewardAchieved(const DailyReward& reward);
    [[noreturn]] static void DoubleDailyRewardAchieved(const DailyReward& reward);
    [[noreturn]] static void RewardClaimed(const DailyReward& reward);
    [[noreturn]] static void ChallengeClick(std::string_view result, std::string_view target);
    [[noreturn]] static void ContinueClick();
    [[noreturn]] static void RestartClick();
    [[noreturn]] static void MinigameCompleted(std::string_view game);
    [[noreturn]] static void LevelPurchased(std::string_view description, std::int32_t value);
    [[noreturn]] static void LeaderBoardClick();
    [[noreturn]] static void AchieveLevelToFB(std::string_view title, std::int32_t value);
    [[noreturn]] static void ButtonClick(std::string_view buttonName);
    [[noreturn]] static void LogBannerImpression();
    [[noreturn]] static void LogBannerClick();
    [[noreturn]] static void LogInterstitialImpression();
    [[noreturn]] static void LogInterstitialClick();
    [[noreturn]] static void LogRewardImpression();
    [[noreturn]] static void LogRewardClick();
    [[noreturn]] static void ProductPurchased(const VantelProduct* vantel_product,
                                              const platform::StoreProduct* iap_product,
                                              std::string_view currency);
};

}  // namespace melorix
