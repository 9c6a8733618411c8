// HttpClient in the browser: emscripten's fetch, made synchronously on the worker thread the
// outside services call it from (a synchronous request is allowed off the page's main thread). The
// browser follows redirects itself and decides what a page may reach (CORS, mixed content); the
// time limit is the request's own, and the answer's size is judged when it has arrived. Abort cannot
// cut a running request short: it ends within its time limit, and every later one at once.
#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace engine {

struct HttpClient::Impl {};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Abort() noexcept {
    aborted_.store(true);
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    using Outcome = HttpResponse::Outcome;
    HttpResponse response;
    if (aborted_.load()) {
        response.outcome = Outcome::Aborted;
        response.error = "aborted";
        return response;
    }
    if (!IsAcceptedUrl(request.url)) {
        response.outcome = Outcome::InvalidUrl;
        response.error = "not an http or https address";
        return response;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.method == HttpRequest::Method::Post ? "POST" : "GET");
    attr.attributes =
        EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeout.count());
    std::vector<const char*> headers;
    for (const auto& [name, value] : request.headers) {
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (request.method == HttpRequest::Method::Post) {
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    const auto start = std::chrono::steady_clock::now();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    const auto spent = std::chrono::steady_clock::now() - start;
    if (!fetch) {
        response.error = "the browser would not make the request";
        return response;
    }
    if (aborted_.load()) {
        response.outcome = Outcome::Aborted;
        response.error = "aborted";
    } else if (fetch->status == 0) {
        // No answer at all: the time ran out, or nothing (or CORS) let the request through.
        if (spent >= request.timeout) {
            response.outcome = Outcome::TimedOut;
            response.error = "no answer within " + std::to_string(request.timeout.count()) + " ms";
        } else {
            response.outcome = Outcome::CouldNotConnect;
            response.error = std::string("the request did not reach the server (") + fetch->statusText + ")";
        }
    } else if (fetch->numBytes > request.maxResponseBytes) {
        response.outcome = Outcome::TooLarge;
        response.error = "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
    } else {
        response.outcome = Outcome::Completed;
        response.status = fetch->status;
        response.body.assign(fetch->data, size_t(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    return response;
}

}  // namespace engine
