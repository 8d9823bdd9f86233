#include "game/diagnostics/log_context.h"

#include <mutex>

#include "engine/device_info.h"
#include "game/config/savings.h"

namespace melorix {
namespace {

std::shared_ptr<const LogContext> makeContext() {
    auto context = std::make_shared<LogContext>();
    const engine::DeviceInfo& device = Savings::Device();
    context->appPackage = device.packageIdentifier;
    context->os = device.platformName;
    context->deviceType = std::string(engine::deviceKindName(device.deviceKind));
    context->deviceName = device.deviceName;
    context->deviceModel = device.deviceModel;
    context->userId = Savings::UserID();
    context->levels = Savings::ELKLogLevels();
    return context;
}

// One thread's cached context.
struct ThreadState {
    std::uint64_t generation = 0;
    std::shared_ptr<const LogContext> context;
    bool building = false;
};

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

// The context every thread adopts, so that consecutive records share one context however many
// threads log. Taken only when a thread's configuration moves.
struct alignas(64) SharedContext {
    std::mutex mutex;
    std::uint64_t generation = 0;
    std::shared_ptr<const LogContext> context;
};

SharedContext& sharedContext() {
    static auto* shared = new SharedContext;
    return *shared;
}

// The settings are read outside the lock (reading them may log); the lock only settles which
// context of this generation everybody uses. An unchanged context keeps its identity.
std::shared_ptr<const LogContext> contextOf(std::uint64_t generation) {
    std::shared_ptr<const LogContext> made = makeContext();
    SharedContext& shared = sharedContext();
    std::lock_guard lock(shared.mutex);
    std::shared_ptr<const LogContext> chosen =
        shared.context && (shared.generation == generation || *shared.context == *made)
            ? shared.context
            : made;
    if (generation >= shared.generation) {
        shared.generation = generation;
        shared.context = chosen;
    }
    return chosen;
}

const std::shared_ptr<const LogContext>& currentContext(ThreadState& thread) {
    const std::uint64_t generation = Savings::Generation();
    if ((!thread.context || thread.generation != generation) && !thread.building) {
        // Reading the settings may log (a failed preference write); that call keeps what this
        // thread had, or an empty context, instead of coming back here.
        thread.building = true;
        try {
            thread.context = contextOf(generation);
            thread.generation = generation;
        } catch (...) {
            thread.building = false;
            throw;
        }
        thread.building = false;
    }
    if (!thread.context) {
        static const auto* const empty =
            new std::shared_ptr<const LogContext>(std::make_shared<const LogContext>());
        return *empty;
    }
    return thread.context;
}

}  // namespace

const std::shared_ptr<const LogContext>& currentLogContext() {
    return currentContext(threadState());
}

}  // namespace melorix
