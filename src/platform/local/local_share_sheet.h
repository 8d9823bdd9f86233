#pragma once
// The desktop share sheet. A desktop has none of the phone's apps, so no preferred app is ever
// installed; sharing puts the message on the clipboard (the engine's, see
// Engine::copyToClipboard) and keeps a copy of the picture and of the text in the shares/
// folder of the data folder, as share-<n>.png and share-<n>.txt.
//
// Names are made here, never taken from the request: n is the first number whose two files do
// not exist yet, and both are created exclusively (O_EXCL, O_NOFOLLOW), so a share never
// overwrites another one and never writes outside the folder (a shares/ or a share-<n> file that
// is a symbolic link is moved aside with one line, its target untouched). The outcome is Shared
// when both copies were written and NotShared otherwise (no picture to copy, a full disk); the
// target reported is always empty.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/share_sheet.h"

namespace platform {

struct LocalShareSheetOptions {
    std::filesystem::path dataDir;
    // Runs the outcome handler on the main thread (the app passes the dispatcher); none: at once.
    std::function<void(std::function<void()>)> post;
};

class LocalShareSheet final : public ShareSheet {
  public:
    explicit LocalShareSheet(LocalShareSheetOptions options);

    bool isAppInstalled(std::string_view packageId) const override;
    void open(const ShareRequest& request, ShareOutcomeHandler handler) override;

    std::filesystem::path sharesFolder() const { return options_.dataDir / "shares"; }
    // The picture kept by the last share that succeeded.
    const std::optional<std::filesystem::path>& lastKept() const { return lastKept_; }

  private:
    // Copies the picture and the text; the picture's path, or none.
    std::optional<std::filesystem::path> keep(const ShareRequest& request);

    LocalShareSheetOptions options_;
    std::uint64_t next_ = 1;  // the first number not known to be taken
    std::optional<std::filesystem::path> lastKept_;
};

}  // namespace platform
