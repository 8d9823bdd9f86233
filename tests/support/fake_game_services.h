#pragma once
// A game-services platform that records every call and holds each completion until the test
// delivers it (as a platform would, later and on the main thread).

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace testsupport {

class RecordingGameServices final : public platform::GameServicesPlatform {
  public:
    // What the next sign-ins and posts report.
    bool signInSucceeds = true;
    bool reportsSucceed = true;
    bool signedIn = false;
    // The named call throws instead ("initialize", "authenticate", "showLeaderboardUI", ...).
    std::string failing;

    void initialize() override { record("initialize"); }
    void activate() override { record("activate"); }
    void authenticate(std::function<void(bool)> completed) override {
        record("authenticate");
        held_.push_back([this, completed = std::move(completed)] {
            signedIn = signedIn || signInSucceeds;
            completed(signInSucceeds);
        });
    }
    bool isAuthenticated() const override {
        if (failing == "isAuthenticated")
            throw std::runtime_error("isAuthenticated failed");
        return signedIn;
    }
    void reportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> completed) override {
        record("reportScore " + std::to_string(score) + " " + leaderboardId);
        hold(std::move(completed), reportsSucceed);
    }
    void reportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool)> completed) override {
        record("reportProgress " + achievementId + " " + std::to_string(percent));
        hold(std::move(completed), reportsSucceed);
    }
    void showLeaderboardUI(const std::string& leaderboardId) override {
        record("showLeaderboardUI " + leaderboardId);
    }
    void showAchievementsUI() override { record("showAchievementsUI"); }

    // Runs the completions held so far, in the order they were asked for; returns how many.
    int deliver() {
        int ran = 0;
        while (!held_.empty()) {
            auto next = std::move(held_.front());
            held_.pop_front();
            next();
            ++ran;
        }
        return ran;
    }
    std::size_t pending() const { return held_.size(); }

    std::vector<std::string> calls;

  private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (!failing.empty() && call.starts_with(failing))
            throw std::runtime_error(failing + " failed");
    }
    void hold(std::function<void(bool)> completed, bool success) {
        held_.push_back([completed = std::move(completed), success] { completed(success); });
    }

    std::deque<std::function<void()>> held_;
};

}  // namespace testsupport
