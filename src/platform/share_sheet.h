#pragma once
// The native share sheet: a picture and a text offered to the apps the player has, optionally
// sent straight to one preferred app.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ShareOutcome { Unknown = 0, Shared = 1, NotShared = 2 };

// "Unknown", "Shared", "NotShared".
std::string_view shareOutcomeName(ShareOutcome outcome);

struct ShareRequest {
    std::filesystem::path attachment;  // a picture file
    std::string subject;
    std::string text;
    std::optional<std::string> target;  // an app's package identifier; none: the player picks
};

// Runs once on the main thread with how the share ended and the app it went to (empty when
// the sheet does not say).
using ShareOutcomeHandler = std::function<void(ShareOutcome outcome, const std::string& target)>;

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // Whether the app with this package identifier is installed.
    virtual bool isAppInstalled(std::string_view packageId) const = 0;
    virtual void open(const ShareRequest& request, ShareOutcomeHandler handler) = 0;
};

}  // namespace platform
