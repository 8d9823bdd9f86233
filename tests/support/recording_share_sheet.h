#pragma once
// A share sheet that records what it is asked to share; the test says which apps are
// installed and answers the shares when it likes.

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/share_sheet.h"

namespace testsupport {

class RecordingShareSheet : public platform::ShareSheet {
  public:
    bool isAppInstalled(std::string_view packageId) const override {
        return installed.contains(std::string(packageId));
    }
    void open(const platform::ShareRequest& request,
              platform::ShareOutcomeHandler handler) override {
        opened.push_back(request);
        handlers.push_back(std::move(handler));
    }
    // Reports how the last share ended, as the phone's sheet does once the player is done.
    void answer(platform::ShareOutcome outcome, const std::string& target) {
        if (!handlers.empty() && handlers.back())
            handlers.back()(outcome, target);
    }

    std::set<std::string> installed;
    std::vector<platform::ShareRequest> opened;
    std::vector<platform::ShareOutcomeHandler> handlers;
};

}  // namespace testsupport
