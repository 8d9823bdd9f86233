/*
 * Shares by putting the text on the engine's clipboard and storing picture and text as a numbered
 * pair of files, then reports the outcome through a handler. open drives this: keep reads the
 * attachment, prepares the folder and walks the numbers up from next_ until a pair can be created,
 * and its optional result decides between Shared and NotShared. next_ outlives a call, so a later
 * share resumes where the last search stopped.
 */
#include "platform/local/local_share_sheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/no_follow.h"
#include "platform/services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Creates the file exclusively and writes all of the bytes; false when it exists or fails
// (a partly written file is removed).
bool writeNew(const fs::path& file, const std::string& bytes, bool& existed) {
    existed = false;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(file.c_str(), kFlags, 0600);
    // A link in the number's place is kept aside like damage; the number is then free.
    if (fd < 0 && errno == EEXIST) {
        // setLinkAside may change errno, so the other branch puts EEXIST back; the test below
        // derives existed from it.
        if (engine::setLinkAside(file, "share") == engine::LinkCheck::MovedAside)
            fd = ::open(file.c_str(), kFlags, 0600);
        else
            errno = EEXIST;
    }
    if (fd < 0) {
        // Tells a taken number, for which the caller tries the next one, from a failure that
        // another number would not cure. A failed write further down leaves existed false.
        existed = errno == EEXIST;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if 60 of 100 are taken, the next call starts at
        // byte 60 and asks for 40.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error, so its result counts towards success.
    const bool closed = ::close(fd) == 0;
    if (done == bytes.size() && closed)
        return true;
    std::error_code ignored;
    fs::remove(file, ignored);
    return false;
}

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

}  // namespace

LocalShareSheet::LocalShareSheet(LocalShareSheetOptions options) : options_(std::move(options)) {}

bool LocalShareSheet::isAppInstalled(std::string_view) const {
    return false;
}

void LocalShareSheet::open(const ShareRequest& request, ShareOutcomeHandler handler) {
    if (engine::Engine* engine = services()->engine)
        engine->copyToClipboard(request.text);
    const auto kept = keep(request);
    if (kept)
        lastKept_ = kept;
    const ShareOutcome outcome = kept ? ShareOutcome::Shared : ShareOutcome::NotShared;
    if (!handler)
        return;
    // The closure owns the handler and the outcome and holds no pointer to the sheet, so it can
    // run after open has returned.
    auto report = [handler = std::move(handler), outcome] { handler(outcome, std::string()); };
    if (options_.post)
        options_.post(std::move(report));
    else
        report();
}

std::optional<fs::path> LocalShareSheet::keep(const ShareRequest& request) {
    const auto picture = readAll(request.attachment);
    if (!picture) {
        engine::console::error("share: the picture " + request.attachment.string() +
                               " cannot be read");
        return std::nullopt;
    }
    const fs::path folder = sharesFolder();
    std::error_code error;
    engine::setLinkAside(folder, "share");
    fs::create_directories(folder, error);
    // is_directory follows links, so a link to a folder would pass it; symlink_status looks at the
    // entry itself. This test also catches a failed create_directories, whose error is not read.
    if (fs::is_symlink(fs::symlink_status(folder, error)) || !fs::is_directory(folder, error)) {
        engine::console::error("share: " + folder.string() + " is not a folder of its own");
        return std::nullopt;
    }
    // Numbers taken by earlier runs are skipped; a bounded search never loops for ever.
    for (int attempt = 0; attempt < 100000; ++attempt, ++next_) {
        const std::string stem = "share-" + std::to_string(next_);
        const fs::path image = folder / (stem + ".png");
        const fs::path text = folder / (stem + ".txt");
        bool existed = false;
        if (!writeNew(image, *picture, existed)) {
            if (existed)
                continue;
            break;
        }
        if (writeNew(text, request.subject + "\n" + request.text + "\n", existed)) {
            // The return skips the loop's own increment, so the number is used up here.
            ++next_;
            return image;
        }
        // A number must not keep half a pair. If share-3.txt exists without its picture, the new
        // share-3.png is removed again and the search goes on with 4.
        fs::remove(image, error);
        if (!existed)
            break;
    }
    engine::console::error("share: no copy could be kept in " + folder.string());
    return std::nullopt;
}

}  // namespace platform
