#include "platform/net/http_client.h"

// The library is called through pointers taken from it at run time, not through curl.h's
// type-checking macros, which would shadow the calls' names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

#include "platform/net/http_url.h"

#ifndef HEXFILL_CURL_LIBRARY
#define HEXFILL_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

// libcurl and the thirty-odd libraries it brings (TLS, Kerberos, LDAP, SSH...) are loaded on the
// first transfer, not with the game: most runs make none (no service address is set), and every
// library loaded at start slows the loading of the GL driver after it and stays in memory. Loaded
// into a scope of its own, so its symbols never stand in for anyone else's.
struct Curl {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// The library once loaded and started, or null (with the reason in *why) when it cannot be.
const Curl* LoadCurl(std::string* why) {
    static Curl curl;
    static const Curl* loaded = nullptr;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the rest of the run, as a linked library would be.
        void* library = dlopen(HEXFILL_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            failure = std::string(HEXFILL_CURL_LIBRARY) + " could not be loaded: " + (error ? error : "?");
            return;
        }
        bool complete = true;
        auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn) {
                complete = false;
                failure = std::string(HEXFILL_CURL_LIBRARY) + " has no " + name;
            }
        };
        take(curl.global_init, "curl_global_init");
        take(curl.easy_init, "curl_easy_init");
        take(curl.easy_cleanup, "curl_easy_cleanup");
        take(curl.easy_reset, "curl_easy_reset");
        take(curl.easy_setopt, "curl_easy_setopt");
        take(curl.easy_getinfo, "curl_easy_getinfo");
        take(curl.easy_strerror, "curl_easy_strerror");
        take(curl.multi_init, "curl_multi_init");
        take(curl.multi_cleanup, "curl_multi_cleanup");
        take(curl.multi_wakeup, "curl_multi_wakeup");
        take(curl.multi_add_handle, "curl_multi_add_handle");
        take(curl.multi_remove_handle, "curl_multi_remove_handle");
        take(curl.multi_perform, "curl_multi_perform");
        take(curl.multi_poll, "curl_multi_poll");
        take(curl.multi_info_read, "curl_multi_info_read");
        take(curl.slist_append, "curl_slist_append");
        take(curl.slist_free_all, "curl_slist_free_all");
        if (!complete) return;
        if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "libcurl could not be started";
            return;
        }
        loaded = &curl;
    });
    if (!loaded && why) *why = failure;
    return loaded;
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

// The handles are made on the first transfer; Abort may come from another thread meanwhile.
struct HttpClient::Impl {
    std::mutex mutex;
    const Curl* curl = nullptr;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool started = false;
    std::string failure;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    if (impl_->easy) impl_->curl->easy_cleanup(impl_->easy);
    if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

void HttpClient::Abort() noexcept {
    aborted_.store(true);
    // Wakes the transfer loop out of its wait so it sees the flag now, not at its next poll.
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->multi) impl_->curl->multi_wakeup(impl_->multi);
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
    {
        const std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!impl_->started) {
            impl_->started = true;
            impl_->curl = LoadCurl(&impl_->failure);
            if (impl_->curl) {
                impl_->easy = impl_->curl->easy_init();
                impl_->multi = impl_->curl->multi_init();
            }
        }
    }
    if (!impl_->easy || !impl_->multi) {
        response.error = "the HTTP library could not be started";
        if (!impl_->failure.empty()) response.error += " (" + impl_->failure + ")";
        return response;
    }

    const Curl& curl = *impl_->curl;
    CURL* easy = impl_->easy;
    curl.easy_reset(easy);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&response.body, request.maxResponseBytes};
    const bool secure = HttpSchemeLength(request.url) == 8;
    const long timeoutMs = static_cast<long>(request.timeout.count());

    curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Followed, a 301 to 303 turns a POST into a GET: the body would be lost with an answer that looks
    // fine. A POST's redirect comes back as its 3xx instead.
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.method == HttpRequest::Method::Get ? 1L : 0L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "hexfill");

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl.slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post) {
        // Without this curl holds larger bodies back for a "100 Continue" that many servers never send.
        headers = curl.slist_append(headers, "Expect:");
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLcode result = CURLE_OK;
    bool aborted = false;
    curl.multi_add_handle(impl_->multi, easy);
    for (;;) {
        int running = 0;
        if (curl.multi_perform(impl_->multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        bool done = false;
        while (CURLMsg* message = curl.multi_info_read(impl_->multi, &queued)) {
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
        curl.multi_poll(impl_->multi, nullptr, 0, 1000, nullptr);
        if (aborted_.load()) {
            aborted = true;
            break;
        }
    }
    curl.multi_remove_handle(impl_->multi, easy);
    if (headers) {
        curl.easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl.slist_free_all(headers);
    }
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);

    using Outcome = HttpResponse::Outcome;
    const std::string detail = errorBuffer[0] ? errorBuffer : curl.easy_strerror(result);
    if (aborted) {
        response.outcome = Outcome::Aborted;
        response.error = "aborted";
    } else if (result == CURLE_OK) {
        response.outcome = Outcome::Completed;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    } else if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
        response.outcome = Outcome::TooLarge;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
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
