#pragma once
// The configuration a log record is made under, cached per thread.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace melorix {

// What every log record made under one configuration shares: the device, the user and the list
// of levels shipped at once. Kept per thread and rebuilt only when Savings::Generation()
// moves, so a log call reads no setting and takes no lock for them.
struct LogContext {
    std::string appPackage;
    std::string os;
    std::string deviceType;
    std::string deviceName;
    std::string deviceModel;
    std::string userId;
    std::vector<int> levels;

    bool listed(std::int32_t level) const {
        return std::find(levels.begin(), levels.end(), level) != levels.end();
    }
    bool operator==(const LogContext&) const = default;
};

// The calling thread's context for the configuration of the moment: rebuilt when
// Savings::Generation() has moved, and shared by every thread of that configuration (an
// unchanged one keeps its identity). A call made while the context is being built (reading the
// settings may log) gets what the thread had, or an empty context.
const std::shared_ptr<const LogContext>& currentLogContext();

}  // namespace melorix
