/*
 * Hands out ad handles that count calls on a shared record, while the test reads that record and
 * fires the handlers stored in it. A create call fills an Ad, publish stores it under mutex_, and
 * the caller gets a handle sharing it; when the handle dies, released is set and deliver stops
 * calling handlers. Separately, queueMutex_ guards a work queue that one thread empties in posting
 * order; showing an unloaded rewarded ad posts its failure there.
 */
#include "support/fake_ad_sdk.h"

#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

using Ad = FakeAdSdk::Ad;

// Shares its record with the fake's list, so the counters and the released flag can still be read
// after the handle is gone.
class BannerHandle final : public platform::BannerView {
  public:
    explicit BannerHandle(std::shared_ptr<Ad> ad) : ad_(std::move(ad)) {}
    ~BannerHandle() override { ad_->released = true; }
    void load() override { ++ad_->loads; }
    void show() override { ++ad_->shows; }
    void hide() override { ++ad_->hides; }

  private:
    std::shared_ptr<Ad> ad_;
};

class InterstitialHandle final : public platform::InterstitialAd {
  public:
    explicit InterstitialHandle(std::shared_ptr<Ad> ad) : ad_(std::move(ad)) {}
    ~InterstitialHandle() override { ad_->released = true; }
    void load() override { ++ad_->loads; }
    bool isLoaded() const override { return ad_->loaded.load(); }
    // Showing an ad that isn't loaded still counts, but posts no failure, unlike the rewarded
    // handle.
    void show() override {
        ++ad_->shows;
        ad_->loaded = false;  // used up
    }

  private:
    std::shared_ptr<Ad> ad_;
};

// Keeps a plain reference to the fake, because show may post work to it; the fake must therefore
// outlive every call to show.
class RewardedHandle final : public platform::RewardedAd {
  public:
    RewardedHandle(FakeAdSdk& sdk, std::shared_ptr<Ad> ad) : sdk_(sdk), ad_(std::move(ad)) {}
    ~RewardedHandle() override { ad_->released = true; }
    void load() override { ++ad_->loads; }
    bool isLoaded() const override { return ad_->loaded.load(); }
    void show() override {
        ++ad_->shows;
        // exchange tests and clears the flag in one step, so one load pays for one show: after a
        // single fireLoaded, a first show posts nothing and a second posts the failure. The lambda
        // holds the record itself, so it stays valid if the handle dies first; deliver then finds
        // released set and stays silent.
        if (!ad_->loaded.exchange(false)) {
            // As the SDK does: the failure comes later, on its own thread.
            sdk_.onSdkThread([ad = ad_] { ad->fireFailedToShow("the ad is not ready"); });
        }
    }

  private:
    FakeAdSdk& sdk_;
    std::shared_ptr<Ad> ad_;
};

}  // namespace

namespace {

// Calls the handler unless the ad is released; true when it was called.
template <class Handler, class... Args>
bool deliver(const Ad& ad, const Handler& handler, Args&&... args) {
    // Checked when the notification fires, not when it was queued, so work posted before a release
    // calls nothing after it. An unset handler also gives false.
    if (ad.released || !handler)
        return false;
    handler(std::forward<Args>(args)...);
    return true;
}

}  // namespace

bool Ad::fireLoaded() {
    if (released)
        return false;
    // Set before the handler runs, so a handler that asks isLoaded or calls show finds the ad
    // ready. It stays set even when no handler is there and the result is false.
    loaded = true;
    switch (kind) {
        case FakeAdSdk::Kind::Banner:
            return deliver(*this, banner.loaded);
        case FakeAdSdk::Kind::Interstitial:
            return deliver(*this, interstitial.loaded);
        case FakeAdSdk::Kind::Rewarded:
            return deliver(*this, rewarded.loaded);
    }
    return false;
}

bool Ad::fireFailedToLoad(const std::string& message) {
    switch (kind) {
        case FakeAdSdk::Kind::Banner:
            return deliver(*this, banner.failedToLoad, message);
        case FakeAdSdk::Kind::Interstitial:
            return deliver(*this, interstitial.failedToLoad, message);
        case FakeAdSdk::Kind::Rewarded:
            return deliver(*this, rewarded.failedToLoad, message);
    }
    return false;
}

bool Ad::fireOpening() {
    switch (kind) {
        case FakeAdSdk::Kind::Banner:
            return deliver(*this, banner.opening);
        case FakeAdSdk::Kind::Interstitial:
            return deliver(*this, interstitial.opening);
        case FakeAdSdk::Kind::Rewarded:
            return deliver(*this, rewarded.opening);
    }
    return false;
}

bool Ad::fireFailedToShow(const std::string& message) {
    // Banners and interstitials answer false here without looking at any handler.
    return kind == FakeAdSdk::Kind::Rewarded && deliver(*this, rewarded.failedToShow, message);
}

bool Ad::fireEarnedReward(const platform::AdReward& reward) {
    return kind == FakeAdSdk::Kind::Rewarded && deliver(*this, rewarded.earnedReward, reward);
}

bool Ad::fireClosed() {
    switch (kind) {
        case FakeAdSdk::Kind::Banner:
            return deliver(*this, banner.closed);
        case FakeAdSdk::Kind::Interstitial:
            return deliver(*this, interstitial.closed);
        case FakeAdSdk::Kind::Rewarded:
            return deliver(*this, rewarded.closed);
    }
    return false;
}

bool Ad::fireLeavingApplication() {
    switch (kind) {
        case FakeAdSdk::Kind::Banner:
            return deliver(*this, banner.leavingApplication);
        case FakeAdSdk::Kind::Interstitial:
            return deliver(*this, interstitial.leavingApplication);
        case FakeAdSdk::Kind::Rewarded:
            // Rewarded ads have no delivery for this notification, so the answer is false even for
            // a live ad.
            return false;
    }
    return false;
}

FakeAdSdk::FakeAdSdk() {
    thread_ = std::thread([this] {
        std::unique_lock lock(queueMutex_);
        while (true) {
            // Waits with the lock released; the predicate is tested again after each wake, since
            // drainSdkThread waits on the same condition variable.
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone doesn't end the loop: work still queued is run first.
            if (queue_.empty())
                return;  // stopping, and nothing is left
            auto work = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so drainSdkThread can't see an empty queue while
            // the popped work has yet to run.
            busy_ = true;
            // Work runs unlocked so that it can call onSdkThread itself. It must not throw: an
            // exception leaving a thread's function terminates the process.
            lock.unlock();
            work();
            lock.lock();
            busy_ = false;
            queueChanged_.notify_all();
        }
    });
}

FakeAdSdk::~FakeAdSdk() {
    {
        // The flag changes under the lock so that the thread can't miss it between testing its
        // predicate and going to sleep.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    thread_.join();
}

void FakeAdSdk::initialize(std::function<void(const std::string& status)> completed) {
    std::lock_guard lock(mutex_);
    ++initializeCalls_;
    // Only stored here; nothing is called until completeInitialize. A second call replaces the
    // first handler.
    initialized_ = std::move(completed);
}

void FakeAdSdk::completeInitialize(const std::string& status) {
    std::function<void(const std::string&)> completed;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that the handler runs without mutex_ and may call create functions, which
        // lock it. The stored handler stays, so completing twice calls it twice.
        completed = initialized_;
    }
    if (completed)
        completed(status);
}

void FakeAdSdk::publish(const std::shared_ptr<Ad>& ad) {
    std::lock_guard lock(mutex_);
    // The throw leaves the create function before a handle is made, and the record never enters
    // the list.
    if (!createFailure_.empty())
        throw std::runtime_error(createFailure_);
    ads_.push_back(ad);
}

// Each record is complete before it is published: the SDK thread may read it at once.
std::shared_ptr<platform::BannerView> FakeAdSdk::createBanner(const std::string& adUnit,
                                                              platform::AdSize size, int position,
                                                              platform::BannerHandlers handlers) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Banner;
    ad->adUnit = adUnit;
    ad->size = size;
    ad->position = position;
    ad->banner = std::move(handlers);
    publish(ad);
    return std::make_shared<BannerHandle>(ad);
}

std::shared_ptr<platform::InterstitialAd> FakeAdSdk::createInterstitial(
    const std::string& adUnit, platform::InterstitialHandlers handlers) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Interstitial;
    ad->adUnit = adUnit;
    ad->interstitial = std::move(handlers);
    publish(ad);
    return std::make_shared<InterstitialHandle>(ad);
}

std::shared_ptr<platform::RewardedAd> FakeAdSdk::createRewarded(
    const std::string& adUnit, platform::RewardedHandlers handlers) {
    auto ad = std::make_shared<Ad>();
    ad->kind = Kind::Rewarded;
    ad->adUnit = adUnit;
    ad->rewarded = std::move(handlers);
    publish(ad);
    return std::make_shared<RewardedHandle>(*this, ad);
}

std::vector<std::shared_ptr<Ad>> FakeAdSdk::ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

std::vector<std::shared_ptr<Ad>> FakeAdSdk::ads(Kind kind, const std::string& adUnit) const {
    std::vector<std::shared_ptr<Ad>> found;
    // Walks the copy returned by ads(), which takes the lock itself; locking mutex_ here as well
    // would lock it twice on one thread.
    for (auto& ad : ads()) {
        if (ad->kind == kind && ad->adUnit == adUnit)
            found.push_back(ad);
    }
    return found;
}

std::shared_ptr<Ad> FakeAdSdk::latest(Kind kind, const std::string& adUnit) const {
    const auto found = ads(kind, adUnit);
    // Records are appended as they are made, so the last match is the newest, even if it has been
    // released.
    return found.empty() ? nullptr : found.back();
}

void FakeAdSdk::failCreates(std::string message) {
    std::lock_guard lock(mutex_);
    // An empty message lets creates succeed again.
    createFailure_ = std::move(message);
}

void FakeAdSdk::onSdkThread(std::function<void()> work) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    // Wakes all waiters because the SDK thread and drainSdkThread share this condition variable;
    // waking just one could pick the wrong one.
    queueChanged_.notify_all();
}

void FakeAdSdk::drainSdkThread() {
    std::unique_lock lock(queueMutex_);
    // Also waits for work that running work posts. Don't call it from the SDK thread: busy_ is
    // true there until the work returns, so the wait would never end.
    queueChanged_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

}  // namespace testsupport
