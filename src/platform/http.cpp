#include "platform/http.h"

namespace platform {

std::string urlWithoutUserInfo(std::string_view url) {
    std::string shown;
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        shown = url.substr(0, scheme + 3);
        url.remove_prefix(scheme + 3);
    }
    // The user information ends at the last '@' before the path; an '@' in the path is the
    // path's. A '?' or '#' does not end the search, so that a password holding one unencoded
    // never shows.
    const std::string_view authority = url.substr(0, url.find('/'));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    shown += url;
    return shown;
}

std::string shownUrl(std::string_view url) {
    std::string shown = urlWithoutUserInfo(url);
    if (const auto cut = shown.find_first_of("?#"); cut != std::string::npos)
        shown.erase(cut);
    return shown;
}

}  // namespace platform
