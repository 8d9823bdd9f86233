#pragma once
// The desktop social SDK: an analytics sink that appends one JSON line per event to
// analytics.jsonl in the data folder.
//
// Lines, one JSON object each, members in this order:
//   {"time":"2025-03-01T18:04:05.123Z","kind":"event","name":"Daily Reward","valueToSum":20.0,
//    "parameters":{"fb_daily_reward_order":3,"fb_daily_reward_type":"Coins"}}
//   {"time":...,"kind":"purchase","amount":1.99,"currency":"EUR","parameters":{...}}
//   {"time":...,"kind":"activation"}
// "time" is UTC. Parameter values keep their type: a whole number is written as a JSON integer
// (no '.' and no exponent), a decimal always with a fraction or an exponent ("500.0",
// "1e+20"), so a reader tells them apart by the token alone (nlohmann's number_integer versus
// number_float); a decimal that is not finite is written as null. A text is a JSON string;
// bytes that are not UTF-8 become U+FFFD.
//
// The file never grows past the rotation size: an append that would take it past the size
// first renames it to analytics.jsonl.1 (replacing the older one) and starts a fresh file.
// Each event is one write(2) of one short line to a descriptor kept open in append mode, with
// no fsync: the main thread waits for a copy into the page cache, never for the disk. A file
// whose last line was cut short (a kill mid-append) gets its line ended when it is opened.
// Neither file is reached through a symbolic link: one in the way is moved aside with one line.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/social_sdk.h"

namespace platform {

struct LocalSocialSdkOptions {
    std::filesystem::path dataDir;
    // Runs a completion on the main thread (the app passes the dispatcher); none: at once.
    std::function<void(std::function<void()>)> post;
    // The wall clock that stamps each line; none: the system clock.
    std::function<std::chrono::system_clock::time_point()> now;
    std::uintmax_t rotateBytes = kRotateBytes;

    static constexpr std::uintmax_t kRotateBytes = std::uintmax_t{5} << 20;
};

class LocalSocialSdk final : public SocialSdk {
  public:
    explicit LocalSocialSdk(LocalSocialSdkOptions options);
    ~LocalSocialSdk() override;
    LocalSocialSdk(const LocalSocialSdk&) = delete;
    LocalSocialSdk& operator=(const LocalSocialSdk&) = delete;

    bool isInitialized() const override;
    // Opens the file; initialised when it could be opened. The desktop has no screens of its
    // own that cover the game, so hideGame is kept but never called.
    void init(std::function<void()> initialized,
              std::function<void(bool isGameShown)> hideGame) override;
    void activateApp() override;
    // Throw std::runtime_error when not initialised or when the line cannot be written.
    void logAppEvent(const std::string& name, float valueToSum,
                     const EventParameters& parameters) override;
    void logPurchase(double amount, const std::string& currency,
                     const EventParameters& parameters) override;

    std::filesystem::path file() const { return options_.dataDir / "analytics.jsonl"; }
    std::filesystem::path rotatedFile() const { return options_.dataDir / "analytics.jsonl.1"; }

  private:
    // Opens (or reopens) the file for appending; false when it cannot.
    bool open();
    void close();
    void append(std::string line);
    std::string timeText() const;

    LocalSocialSdkOptions options_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::function<void(bool)> hideGame_;
};

}  // namespace platform
