/*
 * Keeps the ads of the connector in a shared Lists block, to which the component's methods
 * forward. A load draws a ticket under the lock, creates the ad outside it with handlers that
 * carry placement and ticket, stores the entry if the placement is still free, and then calls
 * load(). The SDK's notifications come back through those handlers, which raise the shared events,
 * mark banners as loaded or remove the entry whose ticket matches. A rewarded ad has one more
 * stage: once it has paid, it is held under its ticket until it closes, while its placement is
 * requested again.
 */
#include "game/ads/admob_ads.h"

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "game/diagnostics/kelvo_logger.h"
#include "platform/ad_sdk.h"
#include "platform/services.h"

namespace melorix {
namespace {

// The names match exactly, case included, so "smart" or an empty string gives the plain banner,
// without any warning.
platform::AdSize bannerSize(std::string_view name) {
    if (name == "RECTANGLE")
        return platform::AdSize::MediumRectangle;
    if (name == "SMART")
        return platform::AdSize::SmartBanner;
    if (name == "LARGE")
        return platform::AdSize::Leaderboard;
    return platform::AdSize::Banner;  // "BANNER" and anything else
}

// The bound SDK, kept alive by the binding copy for the call.
struct BoundSdk {
    // Taken when the object is made. The reference sdk() returns relies on it, so callers keep the
    // BoundSdk as a local across creation and load().
    std::shared_ptr<const platform::Services> binding = platform::services();
    platform::AdSdk& sdk() const {
        if (binding->ads == nullptr)
            throw std::runtime_error("no ad SDK is bound");
        return *binding->ads;
    }
};

// One ad of a list, with the ticket its notifications carry: a late notification of an ad that
// has been replaced never removes its successor.
template <class Ad>
struct Entry {
    std::shared_ptr<Ad> ad;
    std::uint64_t ticket = 0;
};

// A rewarded ad that paid its reward, held until it closes.
struct Paid {
    std::shared_ptr<platform::RewardedAd> ad;
    RewardPayload reward;
};

// Hands the listed ad to the caller, or null when the placement is empty or holds another ticket.
// If ad 4 fails late, after the placement was cleared and loaded again as ad 5, the tickets differ
// and ad 5 stays. Call it with the lock held and release the result after unlocking.
template <class Ad>
std::shared_ptr<Ad> takeIf(std::map<std::string, Entry<Ad>>& list, const std::string& placement,
                           std::uint64_t ticket) {
    const auto it = list.find(placement);
    if (it == list.end() || it->second.ticket != ticket)
        return nullptr;
    std::shared_ptr<Ad> ad = std::move(it->second.ad);
    list.erase(it);
    return ad;
}

template <class Ad>
std::shared_ptr<Ad> adOf(const std::map<std::string, Entry<Ad>>& list,
                         const std::string& placement) {
    const auto it = list.find(placement);
    return it == list.end() ? nullptr : it->second.ad;
}

}  // namespace

// Operations take lock_ in short scopes, copy out the pointers they need, and call the SDK or
// raise events with the lock free. std::mutex is not recursive, so a subscriber calling back into
// an operation would otherwise deadlock. Since the lock is let go between a load's first check and
// its store, the placement is checked a second time when storing. The block must be owned by a
// shared_ptr, because handler() uses weak_from_this().
class AdMob_ADS::Lists : public std::enable_shared_from_this<Lists> {
  public:
    explicit Lists(std::shared_ptr<ADSEvents> events) : events_(std::move(events)) {}

    // A banner view is made once per placement. Asked again once its ad has loaded, the view
    // fetches a fresh ad, whose "loaded" lets the caller show it again; asked while its
    // request is still out, nothing more is asked.
    bool LoadBanner(const std::string& placement, const std::string& size, int position) {
        std::uint64_t ticket = 0;
        std::shared_ptr<platform::BannerView> reload;
        {
            std::lock_guard lock(lock_);
            if (const auto it = bannerList.find(placement); it != bannerList.end()) {
                // erase() is test and update in one: it returns 1 and clears the mark when the ad
                // had loaded, 0 while a request is out. With ticket 7 loaded, the first call
                // clears 7 and reloads; a second call before the answer gets 0 and asks nothing.
                if (!bannersLoaded_.erase(it->second.ticket))
                    return true;
                reload = it->second.ad;
                // The reload goes on under the old ticket, because the view's handlers were made
                // with it and their later failure or close must still match the entry.
                ticket = it->second.ticket;
            } else {
                ticket = ++lastTicket_;
            }
        }
        if (reload) {
            request(bannerList, placement, ticket, *reload);
            return true;
        }
        BoundSdk bound;
        auto banner = bound.sdk().createBanner(placement, bannerSize(size), position,
                                               bannerHandlers(placement, ticket));
        // Stored before load(), so that a notification arriving during the request already finds
        // the entry. `banner` stays a second owner, so a refused store does not destroy the view
        // under the lock.
        if (!store(bannerList, placement, Entry<platform::BannerView>{banner, ticket}))
            return true;  // another request got there first; `banner` goes after the lock
        request(bannerList, placement, ticket, *banner);
        return true;
    }

    void ShowBanner(const std::string& placement) {
        if (auto banner = find(bannerList, placement))
            banner->show();
    }
    void HideBanner(const std::string& placement) {
        if (auto banner = find(bannerList, placement))
            banner->hide();
    }

    void LoadInterstitial(const std::string& placement) {
        std::uint64_t ticket = 0;
        {
            std::lock_guard lock(lock_);
            // An entry blocks a new request whether its ad is loading, ready or on screen; the
            // placement is free again once the ad has failed or closed.
            if (interstitialList.contains(placement))
                return;
            ticket = ++lastTicket_;
        }
        BoundSdk bound;
        auto ad =
            bound.sdk().createInterstitial(placement, interstitialHandlers(placement, ticket));
        if (!store(interstitialList, placement, Entry<platform::InterstitialAd>{ad, ticket}))
            return;
        request(interstitialList, placement, ticket, *ad);
    }

    bool ShowInterstitial(const std::string& placement) {
        const auto ad = find(interstitialList, placement);
        if (ad == nullptr || !ad->isLoaded())
            return false;
        ad->show();
        return true;
    }

    // Writes two lists, the ad and the reward to pay for it. They are changed together under one
    // lock, so a placement has a stored reward exactly when it has a listed rewarded ad. A load
    // for a placement already taken answers true, sends no request and ignores the new reward.
    bool LoadRewardedVideo(const RewardPayload& reward, const std::string& placement) {
        std::uint64_t ticket = 0;
        {
            std::lock_guard lock(lock_);
            if (rewardedAdList.contains(placement))
                return true;  // the stored reward stays
            ticket = ++lastTicket_;
        }
        BoundSdk bound;
        auto ad = bound.sdk().createRewarded(placement, rewardedHandlers(placement, ticket));
        std::shared_ptr<platform::RewardedAd> spare;  // released outside the lock
        {
            std::lock_guard lock(lock_);
            if (rewardedAdList.contains(placement)) {
                spare = std::move(ad);  // another request got there first
                return true;
            }
            rewardedAdList[placement] = {ad, ticket};
            dailyRewardList[placement] = reward;
        }
        try {
            ad->load();
        } catch (...) {
            // The ticket limits the removal to this ad, in case its own failure notification has
            // already freed the placement and another load has filled it.
            removeRewarded(placement, &ticket);
            throw;
        }
        return true;
    }

    // Whether a loaded video was there to show.
    bool ShowRewardedVideo(const std::string& placement) {
        const auto ad = find(rewardedAdList, placement);
        if (ad == nullptr || !ad->isLoaded())
            return false;
        ad->show();
        return true;
    }

    bool IsRewardVideoAvailable(const std::string& placement) {
        const auto ad = find(rewardedAdList, placement);
        return ad != nullptr && ad->isLoaded();
    }
    // Tells that an ad exists but is not loaded, which includes a request still out. No entry
    // gives not available and not capped; a loading ad, not available but capped; a loaded one,
    // available and not capped.
    bool IsRewardVideoCapped(const std::string& placement) {
        const auto ad = find(rewardedAdList, placement);
        return ad != nullptr && !ad->isLoaded();
    }

    // Drops the placement's rewarded ad and reward; with a ticket, only when the entry is the
    // ad that carries it.
    void removeRewarded(const std::string& placement, const std::uint64_t* ticket) {
        std::shared_ptr<platform::RewardedAd> gone;
        {
            std::lock_guard lock(lock_);
            const auto it = rewardedAdList.find(placement);
            // A null ticket removes whatever is listed; a notification passes its own, so it
            // cannot remove a later ad.
            if (it == rewardedAdList.end() || (ticket != nullptr && it->second.ticket != *ticket))
                return;
            gone = std::move(it->second.ad);
            rewardedAdList.erase(it);
            dailyRewardList.erase(placement);
        }
    }

    bool hasBanner(const std::string& p) const { return find(bannerList, p) != nullptr; }
    bool hasInterstitial(const std::string& p) const {
        return find(interstitialList, p) != nullptr;
    }
    bool hasRewarded(const std::string& p) const { return find(rewardedAdList, p) != nullptr; }

    // Releases every ad (the component is going); notifications still in flight find empty
    // lists.
    void clear() {
        // The swaps empty the lists under the lock, and the ads are then released with these
        // locals. Locals are destroyed in reverse order, so `lock` must stay declared after the
        // maps. lastTicket_ keeps counting, so an old notification cannot match an ad loaded
        // afterwards. A second call finds empty lists and is harmless.
        std::map<std::string, Entry<platform::BannerView>> banners;
        std::map<std::string, Entry<platform::InterstitialAd>> interstitials;
        std::map<std::string, Entry<platform::RewardedAd>> rewarded;
        std::map<std::uint64_t, Paid> paid;
        std::lock_guard lock(lock_);
        banners.swap(bannerList);
        interstitials.swap(interstitialList);
        rewarded.swap(rewardedAdList);
        paid.swap(paidRewarded_);
        dailyRewardList.clear();
        bannersLoaded_.clear();
    }  // the lock is released before the ads (declared first, destroyed last)

  private:
    // Runs a notification's work; a failure (a subscriber's included) stops here as one line.
    template <class Work>
    static void guarded(const char* notification, Work&& work) {
        try {
            work();
        } catch (const std::exception& e) {
            KelvoLogger::ErrorADSLog(std::string("kelvo-script: AdMob_ADS.") + notification + " " +
                                     e.what());
        } catch (...) {
            KelvoLogger::ErrorADSLog(std::string("kelvo-script: AdMob_ADS.") + notification +
                                     " unknown exception");
        }
    }

    // A notification handler that reaches these lists while they live.
    template <class... Args, class Body>
    std::function<void(Args...)> handler(const char* notification, Body body) {
        // The capture is weak because the lists own the ads: an ad keeping a handler that owned
        // the lists would form a cycle, and neither would be freed. lock() then keeps the block
        // alive until the body returns. `notification` is stored as a bare pointer, so pass a
        // string literal.
        return [self = weak_from_this(), notification, body = std::move(body)](Args... args) {
            if (const auto lists = self.lock())
                guarded(notification, [&] { body(*lists, args...); });
        };
    }

    platform::BannerHandlers bannerHandlers(const std::string& placement, std::uint64_t ticket) {
        platform::BannerHandlers h;
        // The mark is set before the event goes out, so a subscriber calling LoadBanner from it
        // finds the ad loaded and starts a refresh. In the other order, that call would take the
        // request for still being out and do nothing.
        h.loaded = handler<>("HandleAdLoaded", [ticket](Lists& l) {
            {
                std::lock_guard lock(l.lock_);
                l.bannersLoaded_.insert(ticket);
            }
            l.events_->BannerLoaded.raise();
            KelvoLogger::DebugADSLog("HandleAdLoaded event received");
        });
        h.failedToLoad = handler<const std::string&>(
            "HandleFailedToReceiveAd", [placement, ticket](Lists& l, const std::string& message) {
                KelvoLogger::WarningADSLog("HandleFailedToReceiveAd event received with message: " +
                                           message);
                l.drop(l.bannerList, placement, ticket);
            });
        h.opening = handler<>("HandleAdOpened", [](Lists& l) {
            l.events_->AdBannerImpression.raise();
            KelvoLogger::DebugADSLog("HandleAdOpened event received");
        });
        h.closed = handler<>("HandleAdClosed", [placement, ticket](Lists& l) {
            KelvoLogger::DebugADSLog("HandleAdClosed event received");
            {
                std::lock_guard lock(l.lock_);
                l.bannersLoaded_.erase(ticket);
            }
            l.drop(l.bannerList, placement, ticket);
        });
        h.leavingApplication = handler<>("HandleAdLeavingApplication", [](Lists&) {
            KelvoLogger::DebugADSLog("HandleAdLeavingApplication event received");
        });
        return h;
    }

    platform::InterstitialHandlers interstitialHandlers(const std::string& placement,
                                                        std::uint64_t ticket) {
        platform::InterstitialHandlers h;
        h.loaded = handler<>("HandleInterstitialAdLoaded", [](Lists&) {
            KelvoLogger::DebugADSLog("HandleInterstitialAdLoaded event received");
        });
        h.failedToLoad = handler<const std::string&>(
            "HandleFailedToReceiveInterstitialAd",
            [placement, ticket](Lists& l, const std::string& message) {
                KelvoLogger::WarningADSLog(
                    "HandleFailedToReceiveInterstitialAd event received with message: " + message);
                l.drop(l.interstitialList, placement, ticket);
            });
        h.opening = handler<>("HandleInterstitialAdOpened", [](Lists& l) {
            l.events_->AdInterstitialImpression.raise();
            KelvoLogger::DebugADSLog("HandleInterstitialAdOpened event received");
        });
        h.closed = handler<>("HandleInterstitialAdClosed", [placement, ticket](Lists& l) {
            KelvoLogger::DebugADSLog("HandleInterstitialAdClosed event received");
            l.events_->InterstitialClosedEvent.raise();
            l.drop(l.interstitialList, placement, ticket);
        });
        h.leavingApplication = handler<>("HandleInterstitialAdLeavingApplication", [](Lists&) {
            KelvoLogger::DebugADSLog("HandleInterstitialAdLeavingApplication event received");
        });
        return h;
    }

    platform::RewardedHandlers rewardedHandlers(const std::string& placement,
                                                std::uint64_t ticket) {
        platform::RewardedHandlers h;
        h.loaded = handler<>("HandleRewardedAdLoaded", [](Lists& l) {
            KelvoLogger::DebugADSLog("HandleRewardedAdLoaded event received");
            l.events_->RewardVideoAvailable.raise(true);
        });
        h.failedToLoad = handler<const std::string&>(
            "HandleRewardedAdFailedToLoad",
            [placement, ticket](Lists& l, const std::string& message) {
                KelvoLogger::WarningADSLog(
                    "HandleRewardedAdFailedToLoad event received with message: " + message);
                l.events_->RewardVideoAvailable.raise(false);
                l.removeRewarded(placement, &ticket);
            });
        h.opening = handler<>("HandleRewardedAdOpening", [](Lists& l) {
            l.events_->AdRewardImpression.raise();
            KelvoLogger::DebugADSLog("HandleRewardedAdOpening event received");
        });
        h.failedToShow = handler<const std::string&>(
            "HandleRewardedAdFailedToShow",
            [placement, ticket](Lists& l, const std::string& message) {
                // The ad may be listed under its placement or already held as paid, so both places
                // are cleared; the call that finds no such ticket does nothing. The ad retire()
                // returns is released here, outside the lock.
                l.removeRewarded(placement, &ticket);
                l.retire(ticket);
                KelvoLogger::DebugADSLog(
                    "HandleRewardedAdFailedToShow event received with message: " + message);
            });
        h.earnedReward = handler<const platform::AdReward&>(
            "HandleUserEarnedReward", [placement, ticket](Lists& l, const platform::AdReward&) {
                l.earned(placement, ticket);
            });
        h.closed = handler<>("HandleRewardedAdClosed",
                             [placement, ticket](Lists& l) { l.closed(placement, ticket); });
        return h;
    }

    // The reward stored for the placement; none, with one warning line, when a failure has
    // removed the entry before this notification came.
    std::optional<RewardPayload> storedReward(const std::string& placement,
                                              const char* notification) {
        {
            // RewardPayload can itself be empty, so the result has two layers: an empty outer
            // optional means that nothing is stored, while a filled one with an empty payload
            // means the ad was loaded without a reward. Just the first case is warned about.
            std::lock_guard lock(lock_);
            const auto it = dailyRewardList.find(placement);
            if (it != dailyRewardList.end())
                return it->second;
        }
        KelvoLogger::WarningADSLog(std::string(notification) + " for placement " + placement +
                                   " found no stored reward");
        return std::nullopt;
    }

    // Pays, sets the ad aside and requests the next one. When ticket 3 pays, the event carries the
    // stored reward, the ad moves to paidRewarded_ under key 3, and a new ad is loaded with the
    // same reward under, say, ticket 4. With nothing stored, the event goes out empty and no
    // request follows.
    void earned(const std::string& placement, std::uint64_t ticket) {
        KelvoLogger::DebugADSLog("HandleUserEarnedReward event received for placement " +
                                 placement);
        const auto stored = storedReward(placement, "HandleUserEarnedReward");
        if (!stored) {
            events_->RewardVideoCompleted.raise(std::nullopt);
            return;
        }
        const RewardPayload reward = *stored;
        events_->RewardVideoCompleted.raise(reward);
        {
            // The paid ad is kept until it closes: releasing it would silence its close.
            std::lock_guard lock(lock_);
            const auto it = rewardedAdList.find(placement);
            // Checked after the event, because a subscriber may have removed or replaced the ad
            // while it ran. In that case nothing is set aside here.
            if (it != rewardedAdList.end() && it->second.ticket == ticket) {
                paidRewarded_[ticket] = {std::move(it->second.ad), reward};
                rewardedAdList.erase(it);
                dailyRewardList.erase(placement);
            }
        }
        // The paid ad must have left the list by now, or this load would see the placement as
        // taken and send no request. It takes lock_ itself, so the lock must be free.
        LoadRewardedVideo(reward, placement);
    }

    // Handles the close of a paid and of an unpaid ad. For a paid one, `paid` keeps the ad alive
    // until the event has been raised, and the payload normally comes from the entry that earned()
    // loaded next. An unpaid one is not in paidRewarded_, reports its stored reward and stays
    // listed.
    void closed(const std::string& placement, std::uint64_t ticket) {
        KelvoLogger::DebugADSLog("HandleRewardedAdClosed event received for placement " +
                                 placement);
        std::optional<Paid> paid = retire(ticket);
        std::optional<RewardPayload> stored;
        {
            std::lock_guard lock(lock_);
            const auto it = dailyRewardList.find(placement);
            if (it != dailyRewardList.end())
                stored = it->second;
        }
        // A paid ad whose next request failed still closes with the reward it paid.
        if (!stored && paid)
            stored = paid->reward;
        if (!stored)
            KelvoLogger::WarningADSLog("HandleRewardedAdClosed for placement " + placement +
                                       " found no stored reward");
        events_->RewardVideoClosed.raise(stored.value_or(std::nullopt));
    }

    // Takes a paid ad out of the list once it is done with; the caller releases it.
    std::optional<Paid> retire(std::uint64_t ticket) {
        // Looks up by ticket alone, because the placement may already belong to the next ad.
        // Finding nothing is normal for an ad that has not paid.
        std::lock_guard lock(lock_);
        const auto it = paidRewarded_.find(ticket);
        if (it == paidRewarded_.end())
            return std::nullopt;
        Paid paid = std::move(it->second);
        paidRewarded_.erase(it);
        return paid;
    }

    template <class Ad>
    std::shared_ptr<Ad> find(const std::map<std::string, Entry<Ad>>& list,
                             const std::string& placement) const {
        std::lock_guard lock(lock_);
        return adOf(list, placement);
    }

    // Stores a new entry unless one arrived meanwhile; the ad left over is released outside
    // the lock by the caller.
    template <class Ad>
    bool store(std::map<std::string, Entry<Ad>>& list, const std::string& placement,
               Entry<Ad> entry) {
        std::lock_guard lock(lock_);
        // emplace() leaves an existing entry untouched and reports false, so check and insertion
        // are one step: of two racing loads, one wins and the other sends no request.
        return list.emplace(placement, std::move(entry)).second;
    }

    template <class Ad>
    void drop(std::map<std::string, Entry<Ad>>& list, const std::string& placement,
              std::uint64_t ticket) {
        std::shared_ptr<Ad> gone;
        {
            std::lock_guard lock(lock_);
            gone = takeIf(list, placement, ticket);
        }
    }

    // Requests a stored ad; when the SDK refuses, the entry goes so that the next load starts
    // afresh.
    template <class Ad, class View>
    void request(std::map<std::string, Entry<Ad>>& list, const std::string& placement,
                 std::uint64_t ticket, View& ad) {
        // Runs without the lock. The caller must hold its own pointer to the ad, since a failure
        // notified during load() drops the list's one.
        try {
            ad.load();
        } catch (...) {
            drop(list, placement, ticket);
            throw;
        }
    }

    std::shared_ptr<ADSEvents> events_;
    mutable std::mutex lock_;
    std::map<std::string, Entry<platform::RewardedAd>> rewardedAdList;
    std::map<std::string, RewardPayload> dailyRewardList;
    std::map<std::string, Entry<platform::InterstitialAd>> interstitialList;
    std::map<std::string, Entry<platform::BannerView>> bannerList;
    // Tickets of banners whose ad has loaded and that no request has been sent for since.
    std::set<std::uint64_t> bannersLoaded_;
    // Rewarded ads that paid their reward and wait for their close, by ticket.
    std::map<std::uint64_t, Paid> paidRewarded_;
    // One counter serves the three kinds of ad, so a ticket identifies an ad without its
    // placement. The first is 1. Change it under lock_.
    std::uint64_t lastTicket_ = 0;
};

AdMob_ADS::AdMob_ADS() : lists_(std::make_shared<Lists>(sharedEvents())) {}

AdMob_ADS::~AdMob_ADS() {
    // Releasing lists_ alone is not enough: a notification still running may own the block, and
    // would keep the ads alive with it.
    lists_->clear();
}

void AdMob_ADS::onStart() {
    const auto bound = platform::services();
    if (bound->ads == nullptr) {
        KelvoLogger::WarningADSLog("AdMob_ADS found no ad SDK to initialise");
        return;
    }
    // The callback captures nothing of the component, so it may arrive after the component is
    // gone.
    bound->ads->initialize([](const std::string& status) {
        KelvoLogger::DebugADSLog("AdMob_ADS initialization status: " + status);
    });
}

void AdMob_ADS::onDestroy() {
    lists_->clear();
}

bool AdMob_ADS::LoadBanner(const std::string& placement_cfg, const std::string& size_cfg,
                           int position_cfg) {
    return lists_->LoadBanner(placement_cfg, size_cfg, position_cfg);
}
void AdMob_ADS::ShowBanner(const std::string& placement_cfg) {
    lists_->ShowBanner(placement_cfg);
}
void AdMob_ADS::HideBanner(const std::string& placement_cfg) {
    lists_->HideBanner(placement_cfg);
}
bool AdMob_ADS::LoadRewardedVideo(const RewardPayload& daily_reward,
                                  const std::string& placement_id) {
    return lists_->LoadRewardedVideo(daily_reward, placement_id);
}
bool AdMob_ADS::ShowRewardedVideo(const RewardPayload&, const std::string& placement_id) {
    return lists_->ShowRewardedVideo(placement_id);
}
bool AdMob_ADS::IsRewardVideoAvailable(const std::string& placement_id) {
    return lists_->IsRewardVideoAvailable(placement_id);
}
bool AdMob_ADS::IsRewardVideoCapped(const std::string& placement_id) {
    return lists_->IsRewardVideoCapped(placement_id);
}
void AdMob_ADS::LoadInterstitial(const std::string& placement_id) {
    lists_->LoadInterstitial(placement_id);
}
bool AdMob_ADS::ShowInterstitial(const std::string& placement_id) {
    return lists_->ShowInterstitial(placement_id);
}
void AdMob_ADS::RemoveRewardAd(const std::string& placement_id) {
    // Removes the listed ad whatever its ticket. One that has already paid is held apart and still
    // gets its close.
    lists_->removeRewarded(placement_id, nullptr);
}
bool AdMob_ADS::HasBanner(const std::string& placement) const {
    return lists_->hasBanner(placement);
}
bool AdMob_ADS::HasInterstitial(const std::string& placement) const {
    return lists_->hasInterstitial(placement);
}
bool AdMob_ADS::HasRewardedAd(const std::string& placement) const {
    return lists_->hasRewarded(placement);
}

}  // namespace melorix
