#pragma once
// The desktop remote-configuration service: one JSON object read from a file or an http(s)
// URL on a worker thread, its completion delivered on the main thread.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/console.h"
#include "platform/http.h"
#include "platform/remote_config.h"

namespace platform {

// Runs a piece of work on the main thread; the app passes the dispatcher's RunOnMainThread.
using MainThreadPoster = std::function<void(std::function<void()>)>;

struct LocalRemoteConfigOptions {
    // A JSON file path or an http(s):// URL; empty means the bundled default.
    std::string source;
    // The bundled default configuration (see bundledRemoteConfigFile).
    std::filesystem::path defaultFile;
    // For URL sources; none means defaultHttpClient().
    std::shared_ptr<HttpClient> http;
    long timeoutMs = 10000;
    // Reads inside fetch() on the calling thread instead of on a worker, and posts the
    // completion as usual: it then reaches the game on the next main-thread frame however long
    // the read took. Headless runs use it so that a seed gives the same run every time.
    bool readInline = false;
    // Runs on the main thread when a named source (a file or URL, not the bundled default)
    // failed, just before the completion is delivered: what it returns ends the failure's one
    // line, saying what the game goes on with. None: the line names the failure alone.
    std::function<std::string()> afterFailure;
};

// A source that answers with one JSON object gives Remote/Success; one that cannot be read or
// holds anything else gives Failed, with one line written when its completion reaches the main
// thread; no source reads the bundled default, Default/Success.
// A fetch asked for while one is under way joins it (one completion answers both).
class LocalRemoteConfig final : public RemoteConfigService {
  public:
    LocalRemoteConfig(LocalRemoteConfigOptions options, MainThreadPoster postToMainThread);
    // Joins the worker; a completion still queued for the main thread is then dropped.
    ~LocalRemoteConfig() override;
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    void setCustomUserId(std::string userId) override;
    void setEnvironmentId(std::string environmentId) override;
    void onFetchCompleted(std::function<void(const ConfigResponse&)> callback) override;
    void fetch() override;
    std::optional<nlohmann::json> config() const override;

    const std::string& customUserId() const { return userId_; }
    const std::string& environmentId() const { return environmentId_; }
    const std::string& source() const { return options_.source; }

    // What a fetch makes of a configuration text read from `where`: its one JSON object, or
    // none after one warning that names `where` and never quotes the text.
    static std::optional<nlohmann::json> parseText(const std::string& text,
                                                   const std::string& where);

  private:
    // What the main thread shares with completions it has been posted.
    struct Shared {
        bool closed = false;  // main thread only
        std::optional<nlohmann::json> config;
        std::function<void(const ConfigResponse&)> callback;
        std::function<std::string()> afterFailure;
    };
    struct Outcome {
        ConfigResponse response;
        std::optional<nlohmann::json> config;
        std::optional<engine::ConsoleLine> failure;  // what went wrong, never the text read
    };

    Outcome read() const;
    // The main-thread half of a fetch: keeps the configuration and calls back.
    static std::function<void()> completion(std::shared_ptr<Shared> shared, Outcome outcome);
    static Outcome readText(const std::string& text, ConfigOrigin origin, const std::string& where);

    LocalRemoteConfigOptions options_;
    MainThreadPoster post_;
    std::string userId_;
    std::string environmentId_;
    std::shared_ptr<Shared> shared_;  // touched on the main thread only
    std::thread worker_;
    std::atomic<bool> busy_{false};
};

// The source named by the command line's --remote-config, else the setting
// MELORIX_REMOTE_CONFIG; empty for the bundled default.
std::string remoteConfigSource(const std::optional<std::string>& commandLine = std::nullopt);

// A configuration file's one JSON object (the bundled default, say); none, with the reason in
// `failure`, when it cannot be read or holds anything else.
std::optional<nlohmann::json> readConfigFile(const std::filesystem::path& file,
                                             std::string& failure);

// The bundled default: remote-config.json in the game's assets root (engine::assetsDirectory(),
// where the build copies it), else the copy in the assets folder of the build that made this
// program.
std::filesystem::path bundledRemoteConfigFile();

}  // namespace platform
