#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/net/http_url.h"

namespace engine {
namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t cap;
    bool overflowed = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink.body->size() + n > sink.cap) {
        sink.overflowed = true;
        return 0;  // makes the transfer fail with a write error
    }
    sink.body->append(data, n);
    return n;
}

}  // namespace

struct HttpClient::Impl {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->easy = curl_easy_init();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    if (impl_->easy) curl_easy_cleanup(impl_->easy);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void HttpClient::Abort() noexcept {
    aborted_.store(true);
    // Wakes the transfer loop out of its wait so it sees the flag now, not at its next poll.
    if (impl_->multi) curl_multi_wakeup(impl_->multi);
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    if (aborted_.load()) {
        response.outcome = HttpResponse::Outcome::Aborted;
        response.error = "aborted";
        return response;
    }
    if (!IsAcceptedUrl(request.url)) {
        response.outcome = HttpResponse::Outcome::InvalidUrl;
        response.error = "not an http or https address";
        return response;
    }
    if (!impl_->easy || !impl_->multi) {
        response.error = "the HTTP library could not be started";
        return response;
    }

    CURL* easy = impl_->easy;
    curl_easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&response.body, request.maxResponseBytes};
    const bool secure = HttpSchemeLength(request.url) == 8;
    const long timeoutMs = static_cast<long>(request.timeout.count());

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Followed, a 301 to 303 turns a POST into a GET: the body would be lost with an answer that looks
    // fine. A POST's redirect comes back as its 3xx instead.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.method == HttpRequest::Method::Get ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "hexfill");

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post) {
        // Without this curl holds larger bodies back for a "100 Continue" that many servers never send.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLcode result = CURLE_OK;
    bool aborted = false;
    curl_multi_add_handle(impl_->multi, easy);
    for (;;) {
        int running = 0;
        if (curl_multi_perform(impl_->multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        bool done = false;
        while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (aborted_.load()) {
            aborted = true;
            break;
        }
        curl_multi_poll(impl_->multi, nullptr, 0, 1000, nullptr);
        if (aborted_.load()) {
            aborted = true;
            break;
        }
    }
    curl_multi_remove_handle(impl_->multi, easy);
    if (headers) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);

    using Outcome = HttpResponse::Outcome;
    const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    if (aborted) {
        response.outcome = Outcome::Aborted;
        response.error = "aborted";
    } else if (result == CURLE_OK) {
        response.outcome = Outcome::Completed;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    } else if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
        response.outcome = Outcome::TooLarge;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.error = "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        response.outcome = Outcome::TimedOut;
        response.error = "no answer within " + std::to_string(timeoutMs) + " ms";
    } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST) {
        response.outcome = Outcome::CouldNotConnect;
        response.error = detail;
    } else {
        response.outcome = Outcome::Failed;
        response.error = detail;
    }
    response.body.clear();
    return response;
}

}  // namespace engine
