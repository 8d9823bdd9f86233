#include "platform/local/local_remote_config.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/bounded_json.h"
#include "engine/console.h"
#include "engine/paths.h"

#ifndef MELORIX_BUNDLED_REMOTE_CONFIG
#define MELORIX_BUNDLED_REMOTE_CONFIG "assets/remote-config.json"
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

bool isUrl(std::string_view source) {
    return startsWithNoCase(source, "http://") || startsWithNoCase(source, "https://");
}

// Never the text itself: a configuration holds credentials.
void warn(const std::string& message) {
    engine::console::warning("remote-config: " + message);
}

std::optional<std::string> readFile(const fs::path& file, std::string& failure) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        failure = "no such file";
        return std::nullopt;
    }
    if (fs::file_size(file, error) > kMaxFileBytes) {
        failure = "file larger than 8 MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        failure = "cannot be opened";
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        failure = "read error";
        return std::nullopt;
    }
    return text;
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(LocalRemoteConfigOptions options,
                                     MainThreadPoster postToMainThread)
    : options_(std::move(options)),
      post_(std::move(postToMainThread)),
      shared_(std::make_shared<Shared>()) {
    if (!post_)
        throw std::invalid_argument("LocalRemoteConfig needs a way to reach the main thread");
}

LocalRemoteConfig::~LocalRemoteConfig() {
    shared_->closed = true;
    if (worker_.joinable())
        worker_.join();
}

void LocalRemoteConfig::setCustomUserId(std::string userId) {
    userId_ = std::move(userId);
}

void LocalRemoteConfig::setEnvironmentId(std::string environmentId) {
    environmentId_ = std::move(environmentId);
}

void LocalRemoteConfig::onFetchCompleted(std::function<void(const ConfigResponse&)> callback) {
    shared_->callback = std::move(callback);
}

std::optional<nlohmann::json> LocalRemoteConfig::config() const {
    return shared_->config;
}

void LocalRemoteConfig::fetch() {
    if (busy_.exchange(true))
        return;  // the fetch under way answers this one too
    if (worker_.joinable())
        worker_.join();  // the previous worker has finished its work
    if (options_.readInline) {
        post_(completion(shared_, read()));
        busy_.store(false);
        return;
    }
    worker_ = std::thread([this, shared = shared_] {
        Outcome outcome = read();
        // Free before posting: the main thread may fetch again as soon as this completion runs,
        // and that fetch must start a new read, not join this finished one.
        busy_.store(false);
        post_(completion(shared, std::move(outcome)));
    });
}

std::function<void()> LocalRemoteConfig::completion(std::shared_ptr<Shared> shared,
                                                    Outcome outcome) {
    return [shared = std::move(shared), outcome = std::move(outcome)]() mutable {
        if (shared->closed)
            return;
        if (outcome.response.status == ConfigRequestStatus::Success)
            shared->config = std::move(outcome.config);
        if (auto callback = shared->callback)
            callback(outcome.response);
    };
}

LocalRemoteConfig::Outcome LocalRemoteConfig::read() const {
    const std::string& source = options_.source;
    if (source.empty()) {
        std::string failure;
        const auto text = readFile(options_.defaultFile, failure);
        if (!text) {
            warn("the bundled default " + options_.defaultFile.string() + ": " + failure);
            return {{ConfigOrigin::Default, ConfigRequestStatus::Failed}, std::nullopt};
        }
        return readText(*text, ConfigOrigin::Default, options_.defaultFile.string());
    }
    if (isUrl(source)) {
        const std::shared_ptr<HttpClient> client =
            options_.http ? options_.http : defaultHttpClient();
        HttpRequest request;
        request.method = "GET";
        request.url = source;
        request.headers = {{"Accept", "application/json"}};
        request.timeoutMs = options_.timeoutMs;
        request.maxBodyBytes = kMaxFileBytes;
        const std::string where = shownUrl(source);
        // Still fetched, as asked; but whoever is on the way can read and change it.
        if (startsWithNoCase(source, "http://") && !credentialsAllowed(source))
            warn(where +
                 " is plain HTTP to another machine; its settings, the log index's user name and "
                 "password among them, cross the network unencrypted (use https://)");
        const HttpResponse response = client->send(request);
        const bool answered = response.status >= 200 && response.status <= 299;
        if (!answered || !response.error.empty()) {
            // The status alone when a failing answer came: an error text could quote its body.
            // A transfer that broke off (too long, timed out) has its client's reason.
            warn(where + " did not answer: " +
                 (response.status != 0 && !answered ? "HTTP " + std::to_string(response.status)
                                                    : response.error));
            return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed}, std::nullopt};
        }
        if (response.body.size() > kMaxFileBytes) {
            warn(where + ": answer larger than 8 MiB");
            return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed}, std::nullopt};
        }
        return readText(response.body, ConfigOrigin::Remote, where);
    }
    const fs::path file =
        startsWithNoCase(source, "file://") ? fs::path(source.substr(7)) : fs::path(source);
    std::string failure;
    const auto text = readFile(file, failure);
    if (!text) {
        warn(file.string() + ": " + failure);
        return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed}, std::nullopt};
    }
    return readText(*text, ConfigOrigin::Remote, file.string());
}

LocalRemoteConfig::Outcome LocalRemoteConfig::readText(const std::string& text, ConfigOrigin origin,
                                                       const std::string& where) {
    auto parsed = engine::parseBoundedJson(text);
    if (parsed.fault == engine::JsonFault::TooDeep) {
        engine::console::error("remote-config: " + where + " is " + parsed.faultText());
        return {{origin, ConfigRequestStatus::Failed}, std::nullopt};
    }
    if (!parsed) {
        // The byte offset only: the parser's message quotes the text it read.
        warn(where + " is " + parsed.faultText());
        return {{origin, ConfigRequestStatus::Failed}, std::nullopt};
    }
    if (!parsed.value->is_object()) {
        warn(where + " does not hold one JSON object");
        return {{origin, ConfigRequestStatus::Failed}, std::nullopt};
    }
    return {{origin, ConfigRequestStatus::Success}, std::move(parsed.value)};
}

std::optional<nlohmann::json> LocalRemoteConfig::parseText(const std::string& text,
                                                           const std::string& where) {
    return readText(text, ConfigOrigin::Remote, where).config;
}

std::string remoteConfigSource(const std::optional<std::string>& commandLine) {
    if (commandLine && !commandLine->empty())
        return *commandLine;
    const char* setting = std::getenv("MELORIX_REMOTE_CONFIG");
    return setting != nullptr ? std::string(setting) : std::string();
}

std::filesystem::path bundledRemoteConfigFile() {
    const fs::path file = engine::assetsDirectory() / "remote-config.json";
    std::error_code error;
    if (fs::is_regular_file(file, error))
        return file;
    return MELORIX_BUNDLED_REMOTE_CONFIG;
}

}  // namespace platform
