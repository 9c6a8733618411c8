/*
 * Checks addresses for the HTTP client and strips them for logs by plain text scanning. The
 * acceptance check uses the scheme length to find where the host must begin, while the log form
 * looks for "://" itself and so also takes schemes the client would refuse.
 */
#include "platform/net/http_url.h"

#include <cctype>
#include <string>

#include "platform/net/http_client.h"

namespace engine {
namespace {

// The prefix has to be in lower case, since just the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::size_t HttpSchemeLength(std::string_view url) {
    if (StartsWithNoCase(url, "https://")) return 8;
    if (StartsWithNoCase(url, "http://")) return 7;
    return 0;
}

std::string HttpResponse::Describe() const {
    if (outcome == Outcome::Completed) return "HTTP " + std::to_string(status);
    return error;
}

bool HttpClient::IsAcceptedUrl(std::string_view url) {
    const std::size_t scheme = HttpSchemeLength(url);
    // An address that ends with its scheme is refused here, before the read below could run past
    // its end.
    if (scheme == 0 || scheme == url.size()) return false;
    const char first = url[scheme];
    return first != '/' && first != '?' && first != '#';
}

std::string HttpClient::Redacted(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return "(an address without a scheme)";
    const std::size_t hostStart = scheme + 3;
    std::size_t end = url.find_first_of("?#", hostStart);
    if (end == std::string_view::npos) end = url.size();
    std::string_view rest = url.substr(hostStart, end - hostStart);
    const std::size_t pathStart = rest.find('/');
    std::string_view authority = rest.substr(0, pathStart);
    // The last '@' counts, so a user part with an '@' inside goes whole: "a@b@host" leaves "host".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string out(url.substr(0, hostStart));
    out += authority;
    if (pathStart != std::string_view::npos) out += rest.substr(pathStart);
    return out;
}

}  // namespace engine
