#include "platform/local/house_ads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/random.h"
#include "platform/local/house_ad_screens.h"

namespace platform::local {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps the network's fill draws apart from any other stream seeded with the run's seed.
constexpr std::uint64_t kStreamSalt = 0x686f7573652d6164ull;

constexpr const char* kNotReady = "The ad is not ready to be shown";
constexpr const char* kFrequencyCapped = "frequency capped";

// Converts milliseconds to frames at 60 per second, rounding up: 800 gives 48, 10 gives 1, and 0
// stays 0, which means due at the current frame.
std::int64_t framesFor(int latencyMs) {
    return (static_cast<std::int64_t>(latencyMs) * 60 + 999) / 1000;
}

}  // namespace

// Everything the network shares between the game's threads, the worker and the main thread.
class HouseAdNetwork::Core : public std::enable_shared_from_this<HouseAdNetwork::Core> {
  public:
    explicit Core(HouseAdOptions options)
        : options_(std::move(options)), random_(options_.seed ^ kStreamSalt) {}

    const HouseAdOptions& options() const { return options_; }

    // Raises `raise` on the worker once `latencyMs` have passed (on the clock in use).
    void schedule(int latencyMs, std::function<void()> raise) {
        const std::lock_guard lock(mutex_);
        // After stop() nobody would raise it, so it is dropped; ads that outlive the network can
        // still be called, without effect.
        if (stopped_)
            return;
        // The unit depends on the mode: a frame number when deterministic, else steady-clock
        // nanoseconds. The worker and deliverBatch() compare against the same unit.
        const std::int64_t when =
            options_.deterministic
                ? frame_ + framesFor(latencyMs)
                : std::chrono::duration_cast<std::chrono::nanoseconds>(
                      (Clock::now() + std::chrono::milliseconds(latencyMs)).time_since_epoch())
                      .count();
        // The running number keeps keys distinct and raises notifications due at the same moment
        // in the order they were asked for.
        due_.emplace(std::pair{when, next_++}, std::move(raise));
        // The new entry may be due before the one the worker is sleeping for, so it has to look
        // again.
        wake_.notify_all();
    }

    // Raises `notify` on the ad object if it is still held when its turn comes.
    template <class Ad, class Notify>
    void notify(const std::shared_ptr<Ad>& ad, int latencyMs, Notify notify) {
        // A weak pointer, so a waiting notification does not keep a released ad alive; while its
        // handler runs, `held` does.
        schedule(latencyMs, [weak = std::weak_ptr<Ad>(ad), notify = std::move(notify)] {
            if (const auto held = weak.lock())
                notify(*held);
        });
    }

    // Runs `work` on the main thread at the next frame().
    void onMainThread(std::function<void(engine::Engine&)> work) {
        const std::lock_guard lock(mutex_);
        if (!stopped_)
            mainWork_.push_back(std::move(work));
    }

    // A fill draw and the level the ad advertises: never the level being played, and never
    // the one the unit's previous request advertised, so each load shows another.
    std::pair<bool, int> draw(double fill, const std::string& adUnit) {
        const std::lock_guard lock(mutex_);
        const float roll = random_.value();
        const auto last = lastLevel_.find(adUnit);
        const int previous = last != lastLevel_.end() ? last->second : -1;
        std::vector<int> choices;
        for (int level = 0; level < kAdvertisedLevels; ++level) {
            if (level != playing_ && level != previous)
                choices.push_back(level);
        }
        const int level =
            choices[static_cast<std::size_t>(random_.range(0, static_cast<int>(choices.size())))];
        lastLevel_.insert_or_assign(adUnit, level);
        return {fill >= 1.0 || roll < fill, level};
    }

    // The frequency cap: whether an interstitial shown now would come too soon after the last.
    bool interstitialCapped() {
        const std::lock_guard lock(mutex_);
        return cappedLocked();
    }
    // Takes the turn of an interstitial about to be shown; false while capped.
    bool takeInterstitialTurn() {
        const std::lock_guard lock(mutex_);
        if (cappedLocked())
            return false;
        lastInterstitial_ = now_;
        return true;
    }

    // fetch_add returns the old value, so ids start at 1. They are the keys of panels_.
    std::uint64_t newId() { return ids_.fetch_add(1) + 1; }

    // --- main thread -------------------------------------------------------------------------
    void frame(engine::Engine& engine) {
        std::vector<std::function<void(engine::Engine&)>> work;
        {
            const std::lock_guard lock(mutex_);
            ++frame_;
            now_ = engine.time().unscaledTime;
            if (const int scene = engine.activeSceneIndex(); scene != scene_) {
                scene_ = scene;
                playing_ = advertisedLevelOf(engine.sceneName(scene));
            }
            work.swap(mainWork_);
        }
        for (auto& w : work)
            w(engine);
        if (options_.deterministic)
            deliverBatch();
    }

    // Handed out without a lock, so use it only from main-thread work.
    std::map<std::uint64_t, OverlayPanel>& panels() { return panels_; }

    // --- worker ------------------------------------------------------------------------------
    void run() {
        // The lock is held except while waiting and while handlers run. Each pass collects what is
        // due into `ready`, raises it, and looks again.
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            std::vector<std::function<void()>> ready;
            if (options_.deterministic) {
                // Due times are left to deliverBatch() in this mode; the worker sleeps until a
                // batch is handed over.
                wake_.wait(lock, [this] { return stopped_ || !batch_.empty(); });
                ready.swap(batch_);
            } else if (due_.empty()) {
                // No predicate is needed: after a wake-up for whatever reason, the loop tests
                // stopped_ and due_ again.
                wake_.wait(lock);
                continue;
            } else {
                const auto first = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                    std::chrono::nanoseconds(due_.begin()->first.first)));
                if (first > Clock::now()) {
                    // May wake early for a new entry or for stop(); starting the loop over finds
                    // whichever entry is now first.
                    wake_.wait_until(lock, first);
                    continue;
                }
                // Read once, so entries that fall due during the collecting wait for the next pass
                // instead of stretching this one.
                const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             Clock::now().time_since_epoch())
                                             .count();
                while (!due_.empty() && due_.begin()->first.first <= now) {
                    ready.push_back(std::move(due_.begin()->second));
                    due_.erase(due_.begin());
                }
            }
            // stop() may have ended the wait above; what was collected is then not raised.
            if (stopped_)
                break;
            // Handlers may call load() or show(), which lock this mutex; holding it here would
            // deadlock.
            lock.unlock();
            for (auto& raise : ready)
                raiseGuarded(raise);
            ready.clear();  // handlers' captures go before the lock is taken again
            lock.lock();
            if (options_.deterministic) {
                // Cleared only after the handlers have returned and their captures are gone, since
                // deliverBatch() lets the frame go on at this point.
                batchRunning_ = false;
                done_.notify_all();
            }
        }
    }

    // Wakes both sides: the worker so that run() can return, and a frame still waiting in
    // deliverBatch(). From here on new notifications and main-thread work are refused.
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        wake_.notify_all();
        done_.notify_all();
    }

    // After stop() and the worker's end: what is left goes (main thread, so panels may close).
    void clear() {
        std::map<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> due;
        std::vector<std::function<void()>> batch;
        std::vector<std::function<void(engine::Engine&)>> work;
        {
            // Swapped into locals that are destroyed after the lock is released: a capture may
            // hold the last reference to an ad, whose destructor locks this mutex through
            // onMainThread().
            const std::lock_guard lock(mutex_);
            due.swap(due_);
            batch.swap(batch_);
            work.swap(mainWork_);
        }
        panels_.clear();
    }

  private:
    bool cappedLocked() const {
        return lastInterstitial_ && now_ - *lastInterstitial_ < options_.config.minSecondsBetween;
    }

    // Hands what is due to the worker and waits until it has all been raised.
    void deliverBatch() {
        // Used only in deterministic mode. The main thread stands still here until the handlers
        // return, so a handler must not wait for the main thread. What a handler schedules with no
        // latency goes to due_, not to the running batch, and comes with the next frame.
        std::unique_lock lock(mutex_);
        while (!due_.empty() && due_.begin()->first.first <= frame_) {
            batch_.push_back(std::move(due_.begin()->second));
            due_.erase(due_.begin());
        }
        if (batch_.empty())
            return;
        // A flag of its own, because the worker empties batch_ before it starts raising; an empty
        // batch does not mean a finished one.
        batchRunning_ = true;
        wake_.notify_all();
        done_.wait(lock, [this] { return stopped_ || !batchRunning_; });
    }

    // An exception leaving the thread function would end the process. Caught here, it costs one
    // error line and the remaining notifications are still raised.
    static void raiseGuarded(const std::function<void()>& raise) {
        try {
            raise();
        } catch (const std::exception& e) {
            engine::console::error(std::string("house-ads: a notification handler failed: ") +
                                   e.what());
        } catch (...) {
            engine::console::error("house-ads: a notification handler failed: unknown exception");
        }
    }

    const HouseAdOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stopped_ = false;
    engine::Random random_;
    std::int64_t frame_ = 0;
    std::uint64_t next_ = 0;
    // Due notifications by (due time or frame, order asked).
    std::map<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> due_;
    std::vector<std::function<void()>> batch_;
    bool batchRunning_ = false;
    std::vector<std::function<void(engine::Engine&)>> mainWork_;
    std::atomic<std::uint64_t> ids_{0};
    // Unscaled game time of the last frame(), and when the last interstitial was shown on it.
    double now_ = 0.0;
    std::optional<double> lastInterstitial_;
    // The active scene as of the last frame() and the level it plays (-1: none).
    int scene_ = -1;
    int playing_ = -1;
    std::map<std::string, int, std::less<>> lastLevel_;  // by ad unit

    std::map<std::uint64_t, OverlayPanel> panels_;  // main thread only
};

namespace {

using Core = HouseAdNetwork::Core;

// What every kind of ad object shares.
template <class Self>
class HouseAd : public std::enable_shared_from_this<Self> {
  public:
    HouseAd(std::shared_ptr<Core> core, std::string adUnit)
        : core_(std::move(core)),
          id_(core_->newId()),
          adUnit_(std::move(adUnit)),
          unit_(core_->options().config.unit(adUnit_)) {}
    ~HouseAd() {
        // Released: its overlay goes at the next frame; nothing more is raised for it.
        core_->onMainThread(
            [core = core_.get(), id = id_](engine::Engine&) { core->panels().erase(id); });
    }
    HouseAd(const HouseAd&) = delete;
    HouseAd& operator=(const HouseAd&) = delete;

  protected:
    // Asks for an ad; `answered` runs on the worker with whether it was filled and, if not,
    // why. A capped request is answered, after the unit's latency, as not filled.
    template <class Answered>
    void request(Answered answered, bool capped) {
        if (loading_.exchange(true))
            return;
        const auto [drawn, level] = core_->draw(unit_.fill, adUnit_);
        const bool filled = drawn && !capped;
        std::string why = capped ? kFrequencyCapped : unit_.failureMessage;
        core_->notify(this->shared_from_this(), unit_.latencyMs,
                      [filled, level = level, why = std::move(why), answered](Self& self) {
                          self.level_ = level;
                          self.loaded_ = filled;
                          self.loading_ = false;
                          answered(self, filled, why);
                      });
    }

    // Asks for an ad; on the answer runs `first`, then the kind's loaded or failedToLoad.
    template <class Handlers, class First = void (*)(Self&)>
    void answerLoad(
        const Handlers Self::*handlers, bool capped = false, First first = [](Self&) {}) {
        request(
            [handlers, first](Self& self, bool filled, const std::string& why) {
                first(self);
                const Handlers& h = self.*handlers;
                if (filled) {
                    if (h.loaded)
                        h.loaded();
                } else if (h.failedToLoad) {
                    h.failedToLoad(why);
                }
            },
            capped);
    }

    // Opens a full-window screen at the next frame; `closed(earned)` runs on the main thread.
    void openScreen(AdScreenSettings::Kind kind, std::function<void(Self&)> opening,
                    std::function<void(Self&, bool earned)> closed) {
        // An ad released between show() and the next frame opens nothing.
        const std::weak_ptr<Self> weak = this->shared_from_this();
        core_->onMainThread([core = core_.get(), weak, kind, opening, closed](engine::Engine& e) {
            const auto self = weak.lock();
            if (!self)
                return;
            // Panels are keyed by ad, one each. show() has already used up loaded_, so it is given
            // back here for an ad loaded and shown again while its earlier screen is still up.
            if (core->panels().contains(self->id_)) {
                self->loaded_ = true;  // still on the screen: it can be shown once it is off
                return;
            }
            AdScreenSettings settings;
            settings.kind = kind;
            settings.showSeconds = self->unit_.showSeconds;
            settings.closeBySelf = core->options().closeBySelf;
            settings.level = self->level_;
            // The screen may outlive the network by a frame: it finds the core again first.
            settings.finished = [network = core->weak_from_this(), weak, id = self->id_,
                                 closed](bool earned) {
                const auto c = network.lock();
                if (!c)
                    return;
                // Erased by the copied id, so the screen goes even if the game has released the
                // ad; in that case no `closed` follows.
                c->panels().erase(id);
                // Goes through the worker's queue like the other notifications, so `opening`,
                // queued earlier, is raised first.
                if (const auto held = weak.lock())
                    c->notify(held, 0, [closed, earned](Self& s) { closed(s, earned); });
            };
            core->panels().insert_or_assign(self->id_, openAdScreen(e, std::move(settings)));
            core->notify(self, 0, opening);
        });
    }

    std::shared_ptr<Core> core_;
    const std::uint64_t id_;
    const std::string adUnit_;
    // A copy of the unit's settings, taken when the ad is created.
    const HouseAdUnit unit_;
    // Atomic because the worker sets it while game threads read it or claim it in show().
    std::atomic<bool> loaded_{false};
    std::atomic<bool> loading_{false};
    std::atomic<int> level_{0};
};

class HouseBanner final : public BannerView, public HouseAd<HouseBanner> {
  public:
    HouseBanner(std::shared_ptr<Core> core, const std::string& adUnit, AdSize size, int position,
                BannerHandlers handlers)
        : HouseAd(std::move(core), adUnit),
          rect_(bannerRect(size, position)),
          handlers_(std::move(handlers)) {}

    void load() override {
        answerLoad(&HouseBanner::handlers_, false, [](HouseBanner& self) { self.refresh(); });
    }
    void show() override {
        visible_ = true;
        refresh();
    }
    void hide() override {
        visible_ = false;
        refresh();
    }

  private:
    // Puts the strip up or takes it down at the next frame, as the banner's state asks; a
    // strip up when a new ad has loaded is replaced by that ad.
    void refresh() {
        const std::weak_ptr<HouseBanner> weak = shared_from_this();
        core_->onMainThread([core = core_.get(), weak, id = id_](engine::Engine& e) {
            const auto self = weak.lock();
            if (!self)
                return;
            const bool wanted = self->visible_ && self->loaded_;
            bool up = core->panels().contains(id);
            if (up && (!wanted || self->shownLevel_ != self->level_)) {
                core->panels().erase(id);
                up = false;
            }
            if (wanted && !up) {
                self->shownLevel_ = self->level_;
                core->panels().emplace(id, openBanner(e, self->rect_, self->shownLevel_));
                core->notify(self, 0, [](HouseBanner& s) {
                    if (s.handlers_.opening)
                        s.handlers_.opening();
                });
            }
        });
    }

    const engine::ui::Rect rect_;
    const BannerHandlers handlers_;
    std::atomic<bool> visible_{false};
    int shownLevel_ = -1;  // main thread only
};

class HouseInterstitial final : public InterstitialAd, public HouseAd<HouseInterstitial> {
  public:
    HouseInterstitial(std::shared_ptr<Core> core, const std::string& adUnit,
                      InterstitialHandlers handlers)
        : HouseAd(std::move(core), adUnit), handlers_(std::move(handlers)) {}

    void load() override { answerLoad(&HouseInterstitial::handlers_, core_->interstitialCapped()); }
    // A loaded interstitial waits while the cap lasts.
    bool isLoaded() const override { return loaded_ && !core_->interstitialCapped(); }
    void show() override {
        if (!loaded_.exchange(false))
            return;
        if (!core_->takeInterstitialTurn()) {
            loaded_ = true;
            return;
        }
        openScreen(
            AdScreenSettings::Kind::Interstitial,
            [](HouseInterstitial& s) {
                if (s.handlers_.opening)
                    s.handlers_.opening();
            },
            [](HouseInterstitial& s, bool) {
                if (s.handlers_.closed)
                    s.handlers_.closed();
            });
    }

  private:
    const InterstitialHandlers handlers_;
};

class HouseRewarded final : public RewardedAd, public HouseAd<HouseRewarded> {
  public:
    HouseRewarded(std::shared_ptr<Core> core, const std::string& adUnit, RewardedHandlers handlers)
        : HouseAd(std::move(core), adUnit), handlers_(std::move(handlers)) {}

    void load() override { answerLoad(&HouseRewarded::handlers_); }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        // Unlike an interstitial, a rewarded ad that is not loaded reports this to the game,
        // through the worker and not inside show() itself.
        if (!loaded_.exchange(false)) {
            core_->notify(shared_from_this(), 0, [](HouseRewarded& s) {
                if (s.handlers_.failedToShow)
                    s.handlers_.failedToShow(kNotReady);
            });
            return;
        }
        openScreen(
            AdScreenSettings::Kind::Rewarded,
            [](HouseRewarded& s) {
                if (s.handlers_.opening)
                    s.handlers_.opening();
            },
            [](HouseRewarded& s, bool earned) {
                // The reward comes before `closed`, and an ad skipped early gives only `closed`.
                // Type and amount are those of the unit's settings.
                if (earned && s.handlers_.earnedReward)
                    s.handlers_.earnedReward(AdReward{s.unit_.rewardType, s.unit_.rewardAmount});
                if (s.handlers_.closed)
                    s.handlers_.closed();
            });
    }

  private:
    const RewardedHandlers handlers_;
};

// Gives the network its turn once per frame, from a kept object.
class HouseAdDriver final : public engine::Component {
  public:
    // Weak, so a driver object that outlives the network simply does nothing.
    std::weak_ptr<Core> core;

  protected:
    void onFrame() override {
        if (const auto c = core.lock())
            c->frame(engine());
    }
};

}  // namespace

// The worker gets a plain pointer to the core; the destructor joins the thread before core_ is
// released.
HouseAdNetwork::HouseAdNetwork(HouseAdOptions options)
    : core_(std::make_shared<Core>(std::move(options))),
      worker_(std::make_unique<std::thread>([core = core_.get()] { core->run(); })) {}

// The order matters: stop() lets run() return, join() waits for a handler still running, and only
// then may clear() drop the rest. Call it on the main thread, since panels close here, and never
// from a handler, as the worker cannot join itself.
HouseAdNetwork::~HouseAdNetwork() {
    core_->stop();
    worker_->join();
    core_->clear();
}

// `completed` runs on the worker, not inside this call; in deterministic mode it needs a frame()
// to be raised at all.
void HouseAdNetwork::initialize(std::function<void(const std::string& status)> completed) {
    const std::size_t units = core_->options().config.units.size();
    core_->schedule(0, [completed = std::move(completed), units] {
        if (completed)
            completed("House ads ready: " + std::to_string(units) +
                      " ad units configured besides the default");
    });
}

std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string& adUnit, AdSize size,
                                                         int position, BannerHandlers handlers) {
    return std::make_shared<HouseBanner>(core_, adUnit, size, position, std::move(handlers));
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::createInterstitial(const std::string& adUnit,
                                                                   InterstitialHandlers handlers) {
    return std::make_shared<HouseInterstitial>(core_, adUnit, std::move(handlers));
}

std::shared_ptr<RewardedAd> HouseAdNetwork::createRewarded(const std::string& adUnit,
                                                           RewardedHandlers handlers) {
    return std::make_shared<HouseRewarded>(core_, adUnit, std::move(handlers));
}

void HouseAdNetwork::attach(engine::Engine& engine) {
    // Attaching again finds the existing driver by name and adds no second one; a driver already
    // marked for destruction does not count.
    for (const auto& root : engine.roots()) {
        if (root->name() == kHouseAdDriverName && !root->destroyRequested())
            return;
    }
    engine::Object& holder = engine.create(kHouseAdDriverName);
    // Without this a scene load would remove the driver, and queued panels would no longer open or
    // close.
    holder.keepAcrossLoads();
    holder.add<HouseAdDriver>().core = core_;
}

// Each call counts as one frame. Calling it besides an attached driver would run the deterministic
// clock twice as fast: 800 ms would pass in 24 engine frames instead of 48.
void HouseAdNetwork::frame(engine::Engine& engine) {
    core_->frame(engine);
}

// Reads the panel map without a lock, so call it on the main thread. Entries whose panel is no
// longer open are not counted.
std::size_t HouseAdNetwork::overlaysOpen() const {
    std::size_t open = 0;
    for (const auto& [id, panel] : core_->panels())
        open += panel.isOpen() ? 1 : 0;
    return open;
}

}  // namespace platform::local
