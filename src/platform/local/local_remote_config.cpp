/*
 * Turns a named file, a URL or the bundled default into one JSON object and reports how that went.
 * `fetch` runs `read` on a worker or inline, `read` picks the kind of source and passes its text
 * to `readText`, and the resulting `Outcome` travels inside a posted closure made by `completion`.
 * That closure alone logs a fetch's failure, stores the configuration and calls back. It works on
 * `Shared`, never on the service, so it can still run after the service is gone. `busy_` lets one
 * read run at a time.
 */
#include "platform/local/local_remote_config.h"

#include <cerrno>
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
// Used when the build does not define the macro; being relative, it is then looked up from the
// working directory.
#define MELORIX_BUNDLED_REMOTE_CONFIG "assets/remote-config.json"
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

// 8,388,608 bytes. It bounds files before they are read and HTTP bodies both during and after the
// transfer; a source of exactly this size is accepted.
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

// A failure's one line, written when its completion reaches the main thread. Never the text
// itself: a configuration holds credentials.
engine::ConsoleLine warning(const std::string& message) {
    return {engine::Channel::Warning, "remote-config: " + message};
}

// What is wrong with a path that is no regular file: "no such file" only when nothing is there.
std::string notAFile(const fs::path& file) {
    // The `error_code` overload reports trouble through `error` and the returned type instead of
    // throwing, which matters on a worker thread, where an uncaught exception ends the program.
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    switch (status.type()) {
        case fs::file_type::not_found:
            return "no such file";
        case fs::file_type::directory:
            return "a folder, not a file";
        case fs::file_type::none:
        case fs::file_type::unknown:
            return "cannot be looked at: " + error.message();
        default:
            return "not a regular file";
    }
}

// Sets `failure` only when it returns none. The file type is checked before opening, so a folder,
// pipe or device is turned down without a read that could block.
std::optional<std::string> readFile(const fs::path& file, std::string& failure) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        failure = notAFile(file);
        return std::nullopt;
    }
    if (fs::file_size(file, error) > kMaxFileBytes) {
        failure = "file larger than 8 MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        failure = "cannot be read: " + std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    // An empty file gives an empty string, not a failure; judging the content is left to the JSON
    // step.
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
    // Without a poster no completion could be delivered, so an empty one is refused before any
    // fetch can start.
    if (!post_)
        throw std::invalid_argument("LocalRemoteConfig needs a way to reach the main thread");
    shared_->afterFailure = options_.afterFailure;
}

// Call on the main thread, since `closed` is a plain bool that completions read there. The worker
// uses `this`, so the join must finish before the members go; it waits for a read under way, which
// for a URL can last as long as the request does.
LocalRemoteConfig::~LocalRemoteConfig() {
    shared_->closed = true;
    if (worker_.joinable())
        worker_.join();
}

// Stored for the getter only; neither this nor the environment id becomes part of the request.
void LocalRemoteConfig::setCustomUserId(std::string userId) {
    userId_ = std::move(userId);
}

void LocalRemoteConfig::setEnvironmentId(std::string environmentId) {
    environmentId_ = std::move(environmentId);
}

// Replaces the earlier callback. A completion looks it up when it runs, so one set during a fetch
// still hears that fetch's result.
void LocalRemoteConfig::onFetchCompleted(std::function<void(const ConfigResponse&)> callback) {
    shared_->callback = std::move(callback);
}

// Returns a copy: none until a fetch has succeeded, and after a later failure still the last
// configuration that loaded.
std::optional<nlohmann::json> LocalRemoteConfig::config() const {
    return shared_->config;
}

void LocalRemoteConfig::fetch() {
    // The exchange tests and claims the flag in one step.
    if (busy_.exchange(true))
        return;  // the fetch under way answers this one too
    // Needed even though the work is done: assigning to a `std::thread` that is still joinable
    // terminates the program.
    if (worker_.joinable())
        worker_.join();  // the previous worker has finished its work
    if (options_.readInline) {
        post_(completion(shared_, read()));
        busy_.store(false);
        return;
    }
    // `shared` is copied in for the completion, which may outlive the service. `this` stays valid
    // because the destructor joins this thread.
    worker_ = std::thread([this, shared = shared_] {
        Outcome outcome = read();
        // Free before posting: the main thread may fetch again as soon as this completion runs,
        // and that fetch must start a new read, not join this finished one.
        busy_.store(false);
        post_(completion(shared, std::move(outcome)));
    });
}

// Static, so the closure cannot reach the service. It moves out of its own `outcome` and is
// therefore meant to run once.
std::function<void()> LocalRemoteConfig::completion(std::shared_ptr<Shared> shared,
                                                    Outcome outcome) {
    return [shared = std::move(shared), outcome = std::move(outcome)]() mutable {
        if (outcome.failure) {
            // A named source says what the game goes on with instead.
            const bool named = outcome.response.origin == ConfigOrigin::Remote;
            // After closing, the failure is still logged, but `afterFailure` is not called.
            if (named && !shared->closed && shared->afterFailure)
                outcome.failure->text += shared->afterFailure();
            engine::console::write(outcome.failure->channel, outcome.failure->text);
        }
        if (shared->closed)
            return;
        // Stored before the callback runs, so `config()` called from within it already returns the
        // new object. A failure leaves the earlier one in place.
        if (outcome.response.status == ConfigRequestStatus::Success)
            shared->config = std::move(outcome.config);
        // Calls a copy, so a callback that registers another through `onFetchCompleted` does not
        // destroy itself while running.
        if (auto callback = shared->callback)
            callback(outcome.response);
    };
}

// May run on the worker, so it reads `options_` alone, which nothing changes after construction,
// and leaves `shared_` to the main thread.
LocalRemoteConfig::Outcome LocalRemoteConfig::read() const {
    const std::string& source = options_.source;
    if (source.empty()) {
        std::string failure;
        const auto text = readFile(options_.defaultFile, failure);
        if (!text) {
            return {
                {ConfigOrigin::Default, ConfigRequestStatus::Failed},
                std::nullopt,
                warning("the bundled default " + options_.defaultFile.string() + ": " + failure)};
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
        if (startsWithNoCase(source, "http://") && !credentialsAllowed(source)) {
            const engine::ConsoleLine line = warning(
                where +
                " is plain HTTP to another machine; its settings, the log index's user name and "
                "password among them, cross the network unencrypted (use https://)");
            // Written at once from the thread doing the read, unlike failures, which wait for the
            // completion.
            engine::console::write(line.channel, line.text);
        }
        const HttpResponse response = client->send(request);
        // Both conditions must hold. Status 404 fails as "HTTP 404"; status 200 with an error set
        // is a transfer that broke off and fails with the error text; status 0 has no answer to
        // name, so the error text is used as well.
        const bool answered = response.status >= 200 && response.status <= 299;
        if (!answered || !response.error.empty()) {
            // The status alone when a failing answer came: an error text could quote its body.
            // A transfer that broke off (too long, timed out) has its client's reason.
            return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed},
                    std::nullopt,
                    warning(where + " did not answer: " +
                            (response.status != 0 && !answered
                                 ? "HTTP " + std::to_string(response.status)
                                 : response.error))};
        }
        // Checked again here, so the limit holds even if a client does not enforce `maxBodyBytes`.
        if (response.body.size() > kMaxFileBytes) {
            return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed},
                    std::nullopt,
                    warning(where + ": answer larger than 8 MiB")};
        }
        return readText(response.body, ConfigOrigin::Remote, where);
    }
    const fs::path file =
        startsWithNoCase(source, "file://") ? fs::path(source.substr(7)) : fs::path(source);
    std::string failure;
    const auto text = readFile(file, failure);
    if (!text) {
        return {{ConfigOrigin::Remote, ConfigRequestStatus::Failed},
                std::nullopt,
                warning(file.string() + ": " + failure)};
    }
    return readText(*text, ConfigOrigin::Remote, file.string());
}

LocalRemoteConfig::Outcome LocalRemoteConfig::readText(const std::string& text, ConfigOrigin origin,
                                                       const std::string& where) {
    auto parsed = engine::parseBoundedJson(text);
    // Tested ahead of the general failure so that excessive nesting goes to the Error channel,
    // while other faults are warnings.
    if (parsed.fault == engine::JsonFault::TooDeep) {
        return {{origin, ConfigRequestStatus::Failed},
                std::nullopt,
                engine::ConsoleLine{engine::Channel::Error,
                                    "remote-config: " + where + " is " + parsed.faultText()}};
    }
    if (!parsed) {
        // The byte offset only: the parser's message quotes the text it read.
        return {{origin, ConfigRequestStatus::Failed},
                std::nullopt,
                warning(where + " is " + parsed.faultText())};
    }
    // Valid JSON of another kind, such as [1, 2] or 5, is refused too, so a successful outcome
    // always carries an object.
    if (!parsed.value->is_object()) {
        return {{origin, ConfigRequestStatus::Failed},
                std::nullopt,
                warning(where + " does not hold one JSON object")};
    }
    return {{origin, ConfigRequestStatus::Success}, std::move(parsed.value), std::nullopt};
}

// Logs a failure immediately on the calling thread instead of through a completion. The origin
// passed on has no effect, as only the configuration is returned.
std::optional<nlohmann::json> LocalRemoteConfig::parseText(const std::string& text,
                                                           const std::string& where) {
    Outcome outcome = readText(text, ConfigOrigin::Remote, where);
    if (outcome.failure)
        engine::console::write(outcome.failure->channel, outcome.failure->text);
    return std::move(outcome.config);
}

// An empty argument counts as absent, so it does not override the environment setting.
std::string remoteConfigSource(const std::optional<std::string>& commandLine) {
    if (commandLine && !commandLine->empty())
        return *commandLine;
    const char* setting = std::getenv("MELORIX_REMOTE_CONFIG");
    // `getenv` gives null for an unset variable, and a `std::string` must not be built from null.
    return setting != nullptr ? std::string(setting) : std::string();
}

// Applies the same size limit and object rule as a fetch, but writes nothing to the console: the
// caller decides what to do with `failure`, which is left untouched on success.
std::optional<nlohmann::json> readConfigFile(const std::filesystem::path& file,
                                             std::string& failure) {
    const auto text = readFile(file, failure);
    if (!text)
        return std::nullopt;
    auto parsed = engine::parseBoundedJson(*text);
    if (!parsed) {
        failure = "it is " + parsed.faultText();
        return std::nullopt;
    }
    if (!parsed.value->is_object()) {
        failure = "it does not hold one JSON object";
        return std::nullopt;
    }
    return std::move(parsed.value);
}

// The second path is returned without a check, so if that file is absent too, it only shows when
// the file is read.
std::filesystem::path bundledRemoteConfigFile() {
    const fs::path file = engine::assetsDirectory() / "remote-config.json";
    std::error_code error;
    if (fs::is_regular_file(file, error))
        return file;
    return MELORIX_BUNDLED_REMOTE_CONFIG;
}

}  // namespace platform
