/*
 * Performs one blocking HTTP request at a time through libcurl, which is loaded when the first
 * valid request arrives. Perform sets up a reused easy handle, drives it with a multi handle until
 * it is done or aborted, and turns the result into an outcome, a status and an error text.
 * WriteBody collects the answer under a size cap. The multi handle is used for a single transfer
 * because its wait can be interrupted: Abort, called from another thread, sets a flag and wakes
 * it. The mutex covers the creation of the handles and Abort's use of them, not the transfer
 * itself.
 */
#include "platform/net/http_client.h"

// The library is called through pointers taken from it at run time, not through curl.h's
// type-checking macros, which would shadow the calls' names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/engine/files/shared_library.h"
#include "platform/net/http_url.h"

#ifndef HEXFILL_CURL_LIBRARY
// The build can define another library name; this is only the default.
#define HEXFILL_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

// libcurl and the thirty-odd libraries it brings (TLS, Kerberos, LDAP, SSH...) are loaded on the
// first transfer, not with the game: most runs make none (no service address is set).
struct Curl {
    // decltype takes each signature from curl.h, so the calls keep the header's types although
    // nothing is linked. Each field needs a matching Take in LoadCurl.
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The library once loaded and started, or null (with the reason in *why) when it cannot be.
const Curl* LoadCurl(std::string* why) {
    auto take = [](SharedLibrary& library, Curl& curl) {
        library.Take(curl.global_init, "curl_global_init");
        library.Take(curl.easy_init, "curl_easy_init");
        library.Take(curl.easy_cleanup, "curl_easy_cleanup");
        library.Take(curl.easy_reset, "curl_easy_reset");
        library.Take(curl.easy_setopt, "curl_easy_setopt");
        library.Take(curl.easy_getinfo, "curl_easy_getinfo");
        library.Take(curl.easy_strerror, "curl_easy_strerror");
        library.Take(curl.multi_init, "curl_multi_init");
        library.Take(curl.multi_cleanup, "curl_multi_cleanup");
        library.Take(curl.multi_wakeup, "curl_multi_wakeup");
        library.Take(curl.multi_add_handle, "curl_multi_add_handle");
        library.Take(curl.multi_remove_handle, "curl_multi_remove_handle");
        library.Take(curl.multi_perform, "curl_multi_perform");
        library.Take(curl.multi_poll, "curl_multi_poll");
        library.Take(curl.multi_info_read, "curl_multi_info_read");
        library.Take(curl.slist_append, "curl_slist_append");
        library.Take(curl.slist_free_all, "curl_slist_free_all");
        // The library is started only when every function was found, since global_init could
        // otherwise be a null pointer. The text returned is empty unless that start failed;
        // missing functions show in library.ok().
        if (library.ok() && curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return std::string("libcurl could not be started");
        return std::string();
    };
    return SharedLibrary::LoadOnce<Curl>(HEXFILL_CURL_LIBRARY, why, take);
}

// Where WriteBody puts the answer. It lives on Perform's stack and points at the response's body,
// so it is valid for one transfer only.
struct Sink {
    std::string* body;
    std::size_t cap;
    bool overflowed = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, a chunk of 10 is taken and one of 11 is refused whole.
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
    // Held while the handles are made and while Abort reads multi, so Abort sees either no handle
    // or a finished one.
    std::mutex mutex;
    const Curl* curl = nullptr;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // Set before loading is tried, so a client whose library failed to load does not try again;
    // failure keeps the reason for later requests.
    bool started = false;
    std::string failure;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    // An easy handle exists only if curl was loaded, so the pointer needs no check of its own.
    // Perform has already taken the handle out of multi.
    if (impl_->easy) impl_->curl->easy_cleanup(impl_->easy);
    if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

void HttpClient::Abort() noexcept {
    // Set before the lock is taken: if the handles do not exist yet there is nothing to wake, but
    // the transfer loop will find the flag. Nothing here clears it, so later requests on this
    // client end as aborted too.
    aborted_.store(true);
    // Wakes the transfer loop out of its wait so it sees the flag now, not at its next poll.
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    // multi_wakeup is the multi call that libcurl allows from another thread while the handle is
    // in use.
    if (impl_->multi) impl_->curl->multi_wakeup(impl_->multi);
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    // Comes first, so an aborted client does not load the library for nothing.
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
        // An Abort that arrives during loading waits here until the handles are made, then wakes
        // the new multi handle.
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
    // Clears the options of the previous request, such as its POST body and headers. Open
    // connections are kept by the multi handle and can serve this request.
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
    // A request that began over https may not be redirected to plain http.
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The same limit covers the whole transfer and the connecting phase within it.
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Refuses an answer whose announced length is over the cap before its body is read; WriteBody
    // catches those that announce none.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "hexfill");

    curl_slist* headers = nullptr;
    // slist_append copies the text, so the temporary string may go, and it returns the head of the
    // list to keep.
    for (const auto& [name, value] : request.headers)
        headers = curl.slist_append(headers, (name + ": " + value).c_str());
    if (request.method == HttpRequest::Method::Post) {
        // Without this curl holds larger bodies back for a "100 Continue" that many servers never send.
        headers = curl.slist_append(headers, "Expect:");
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes in it go out whole. POSTFIELDS does not
        // copy, so the request's body must stay unchanged until the transfer ends.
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
            // Stands for a failure of the multi handle itself, so that it ends in the general
            // Failed branch below.
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        bool done = false;
        while (CURLMsg* message = curl.multi_info_read(impl_->multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                // Copied at once, because the message is not valid after the handle is removed.
                result = message->data.result;
                done = true;
            }
        }
        // Tested before the flag, so a transfer that finished just as Abort was called still
        // reports its real result.
        if (done) break;
        if (aborted_.load()) {
            aborted = true;
            break;
        }
        // Sleeps until there is network activity, a wakeup or one second has gone by. A wakeup
        // sent between the flag test above and this call is not lost: it makes this poll return at
        // once.
        curl.multi_poll(impl_->multi, nullptr, 0, 1000, nullptr);
        if (aborted_.load()) {
            aborted = true;
            break;
        }
    }
    // Needed on every way out of the loop: it ends an aborted transfer and frees the handle for
    // the next request.
    curl.multi_remove_handle(impl_->multi, easy);
    if (headers) {
        // The handle lets go of the list before it is freed, as it would otherwise keep a dangling
        // pointer.
        curl.easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl.slist_free_all(headers);
    }
    // The buffer is local to this call while the handle outlives it. The text already written
    // stays readable below.
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);

    using Outcome = HttpResponse::Outcome;
    // libcurl may leave the buffer empty, in which case the general text for the code is used.
    const std::string detail = errorBuffer[0] ? errorBuffer : curl.easy_strerror(result);
    if (aborted) {
        response.outcome = Outcome::Aborted;
        response.error = "aborted";
    } else if (result == CURLE_OK) {
        // Completed means that an answer arrived, whatever its status: a 404 or 500 comes here
        // too, with its body kept.
        response.outcome = Outcome::Completed;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    } else if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
        // Hitting the cap in WriteBody reaches curl as an ordinary write error, so the sink's flag
        // is what tells it from other failures.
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
    // Every outcome but Completed drops what had arrived, so a caller cannot take part of an
    // answer for the whole.
    response.body.clear();
    return response;
}

}  // namespace engine
