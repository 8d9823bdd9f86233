/*
 * Turns the status and origin of a configuration fetch into fixed names; the returned views point
 * at string literals, so they stay valid.
 */
#include "platform/remote_config.h"

namespace platform {

std::string_view configRequestStatusName(ConfigRequestStatus status) {
    switch (status) {
        case ConfigRequestStatus::None:
            return "None";
        case ConfigRequestStatus::Failed:
            return "Failed";
        case ConfigRequestStatus::Success:
            return "Success";
        case ConfigRequestStatus::Pending:
            return "Pending";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it reads
    // as None.
    return "None";
}

std::string_view configOriginName(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default:
            return "Default";
        case ConfigOrigin::Cached:
            return "Cached";
        case ConfigOrigin::Remote:
            return "Remote";
    }
    return "Default";
}

}  // namespace platform
