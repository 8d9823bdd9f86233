/*
 * Appends analytics events as JSON lines to a file, through a descriptor that init opens and the
 * destructor closes. The event methods build a JSON object, stamp it with timeText and pass its
 * text to append, which rotates the file when needed and writes. init has to open the file first:
 * until then logAppEvent and logPurchase throw, while activateApp returns quietly. init and append
 * change fd_ and size_ with mutex_ held; open and close take no lock themselves.
 */
#include "platform/local/local_social_sdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/no_follow.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// The value's C++ type picks the JSON token: an int32 3 is written as 3, a double 3 as 3.0.
Json parametersJson(const EventParameters& parameters) {
    Json out = Json::object();
    for (const auto& [key, value] : parameters) {
        std::visit(
            // A named capture: clang before 16 cannot capture a structured binding itself.
            [&out, &name = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::int32_t>) {
                    out[name] = static_cast<std::int64_t>(v);
                } else if constexpr (std::is_same_v<V, double>) {
                    out[name] = v;  // nlohmann writes 500.0 for 500 and null for NaN/inf
                } else {
                    out[name] = v;
                }
            },
            value);
    }
    return out;
}

}  // namespace

LocalSocialSdk::LocalSocialSdk(LocalSocialSdkOptions options) : options_(std::move(options)) {
    // Filled in once here, so timeText can call now without testing it.
    if (!options_.now)
        options_.now = [] { return std::chrono::system_clock::now(); };
}

LocalSocialSdk::~LocalSocialSdk() {
    close();
}

bool LocalSocialSdk::isInitialized() const {
    // The mutex is not recursive, so this must not be called with it held. The answer may be out
    // of date by the time it is used, which is why append tests fd_ again under its own lock.
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

void LocalSocialSdk::init(std::function<void()> initialized,
                          std::function<void(bool isGameShown)> hideGame) {
    {
        // The inner block releases the lock before the completion runs. Run at once, a completion
        // that logs an event or asks isInitialized would otherwise deadlock. A repeated init
        // replaces hideGame_ but keeps an open descriptor.
        std::lock_guard lock(mutex_);
        hideGame_ = std::move(hideGame);
        if (fd_ < 0)
            open();
    }
    // Runs even when the file could not be opened; isInitialized tells the two cases apart.
    if (!initialized)
        return;
    if (options_.post)
        options_.post(std::move(initialized));
    else
        initialized();
}

void LocalSocialSdk::activateApp() {
    if (!isInitialized())
        return;
    Json line;
    line["time"] = timeText();
    line["kind"] = "activation";
    try {
        append(line.dump());
    } catch (const std::runtime_error&) {
        // An activation is a courtesy line: nobody waits for it.
    }
}

void LocalSocialSdk::logAppEvent(const std::string& name, float valueToSum,
                                 const EventParameters& parameters) {
    if (!isInitialized())
        throw std::runtime_error("the social SDK is not initialised");
    // ordered_json keeps insertion order, so the order of these assignments is the order of
    // members in the file.
    Json line;
    line["time"] = timeText();
    line["kind"] = "event";
    line["name"] = name;
    // Widening keeps the float's exact value: 20 is written as 20.0, but 0.1f as
    // 0.10000000149011612.
    line["valueToSum"] = static_cast<double>(valueToSum);
    line["parameters"] = parametersJson(parameters);
    // Indent -1 keeps the object on one line. The default error handler would throw the JSON
    // library's own exception on bytes that are not UTF-8, and that is not a std::runtime_error.
    append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void LocalSocialSdk::logPurchase(double amount, const std::string& currency,
                                 const EventParameters& parameters) {
    if (!isInitialized())
        throw std::runtime_error("the social SDK is not initialised");
    Json line;
    line["time"] = timeText();
    line["kind"] = "purchase";
    line["amount"] = amount;
    line["currency"] = currency;
    line["parameters"] = parametersJson(parameters);
    append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool LocalSocialSdk::open() {
    std::error_code ignored;
    std::filesystem::create_directories(options_.dataDir, ignored);
    // Reading is needed as well as writing, for the look at the last byte below.
    fd_ = engine::openNoFollow(file(), O_RDWR | O_CREAT | O_APPEND, 0600, "analytics");
    if (fd_ < 0)
        return false;
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    // A run killed in the middle of an append leaves a line without its end: end it, so the
    // next event starts a line of its own instead of joining the fragment.
    char last = '\n';
    // With a size of 120 the byte at offset 119 is read; if it is not a line end, one is appended
    // and size_ becomes 121. pread leaves the file offset alone.
    if (size_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n' &&
        ::write(fd_, "\n", 1) == 1)
        ++size_;
    return true;
}

void LocalSocialSdk::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

void LocalSocialSdk::append(std::string line) {
    line += '\n';
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        throw std::runtime_error("the social SDK is not initialised");
    // The line end is already counted. With a limit of 100 and 90 bytes in the file, a line of 10
    // still fits and one of 11 rotates. An empty file is not rotated, however long the line.
    if (size_ > 0 && size_ + line.size() > options_.rotateBytes) {
        close();
        std::error_code error;
        // A rename over a link would only replace it; moving it aside keeps it for a look.
        engine::setLinkAside(rotatedFile(), "analytics");
        std::filesystem::rename(file(), rotatedFile(), error);
        // Reopened before the rename's error is looked at: after a failed rename this finds the
        // old file again, so the SDK stays initialised and the throw below costs this one event.
        // If reopening fails, fd_ stays -1 and events throw until init is called again.
        if (!open())
            throw std::runtime_error("analytics.jsonl cannot be reopened: " +
                                     std::string(std::strerror(errno)));
        if (error)
            throw std::runtime_error("analytics.jsonl cannot be rotated: " + error.message());
    }
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written < 0)
        throw std::runtime_error("analytics.jsonl cannot be written: " +
                                 std::string(std::strerror(errno)));
    // Counted before the length check, because the bytes of a short write are in the file too.
    size_ += static_cast<std::uintmax_t>(written);
    if (static_cast<std::size_t>(written) != line.size())
        throw std::runtime_error("analytics.jsonl: short write");
}

std::string LocalSocialSdk::timeText() const {
    const auto now = options_.now();
    // floor rounds towards the past, so millis stays within 0 to 999 even before 1970: -0.25 s
    // gives second -1 and 750 ms, where a cast would give 0 and -250.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    // Fills a local struct instead of the shared one gmtime returns, so threads stamping lines
    // together do not disturb each other.
    gmtime_r(&whole, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string out = text;
    out += '.';
    // Pads to three digits by hand: 45 ms becomes 045.
    out += static_cast<char>('0' + millis / 100);
    out += static_cast<char>('0' + millis / 10 % 10);
    out += static_cast<char>('0' + millis % 10);
    out += 'Z';
    return out;
}

}  // namespace platform
