/*
 * Maps a share's outcome to a fixed name, with any value outside the enumerators read as Unknown.
 */
#include "platform/share_sheet.h"

namespace platform {

std::string_view shareOutcomeName(ShareOutcome outcome) {
    switch (outcome) {
        case ShareOutcome::Unknown:
            return "Unknown";
        case ShareOutcome::Shared:
            return "Shared";
        case ShareOutcome::NotShared:
            return "NotShared";
    }
    return "Unknown";
}

}  // namespace platform
