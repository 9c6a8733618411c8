#pragma once
// The address rules both HTTP transports share (libcurl on the desktop, fetch in the browser): which
// addresses are accepted, and how one is written to a log.
#include <cstddef>
#include <string_view>

namespace engine {

// 8 for "https://", 7 for "http://" (any case), 0 for any other address.
std::size_t HttpSchemeLength(std::string_view url);

}  // namespace engine
