#pragma once
// Base64 text (RFC 4648, standard alphabet with "=" padding) of a run of bytes.

#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);

}  // namespace engine
