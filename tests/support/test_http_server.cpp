/*
 * A single worker thread does the serving: Run accepts a connection, Serve reads it through
 * ReadRequest, logs it, takes a reply and writes it through SendAll, and Run closes the
 * descriptor. The test's own thread reaches the worker through the reply queue, the request log
 * and the stop flag, which mutex_ guards, and changed_ tells waiters that a request was logged or
 * the server is stopping. The loops poll for at most POLL_MS at a time and look at the stop flag
 * in between. The port is settled before the thread starts, so it is read without the lock.
 */
#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace hexfill::test {
namespace {

constexpr int POLL_MS = 20;  // how often a blocked read or write looks whether the server stops
constexpr std::size_t MAX_HEAD = 64 * 1024;
constexpr std::size_t MAX_BODY = 64 * 1024 * 1024;

// The cast to unsigned char is needed because std::tolower is undefined for the negative values a
// plain char can hold.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A '\r' is dropped only at the back, where a line ending can leave one.
std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Clients go by the number, so a status without an entry here still makes a valid status line with
// the stand-by word.
const char* ReasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

std::string ReceivedRequest::Header(std::string_view name) const {
    // The first match wins when a header was sent twice.
    for (const auto& [n, v] : headers)
        if (EqualNoCase(n, name)) return v;
    return {};
}

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers in parallel tests don't collide;
    // getsockname below writes the chosen one back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Run uses listenFd_ at once and a throw above must not leave a running
    // thread behind.
    thread_ = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

// May be called again: after the first call the thread is no longer joinable and listenFd_ is -1,
// so the destructor can follow an explicit Stop.
void TestHttpServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a stall in Serve can't check the flag, miss the change and then
        // sleep through the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined before the close, since Run polls listenFd_ until it returns.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

std::string TestHttpServer::Url(std::string_view path) const {
    // The path is appended as it is and has to bring its own leading slash.
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpServer::Enqueue(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

void TestHttpServer::SetDefaultReply(Reply reply) {
    std::lock_guard lock(mutex_);
    defaultReply_ = std::move(reply);
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const {
    // The caller gets a copy, which stays valid while the worker goes on appending to the log.
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    // True as soon as the log holds count requests or more, even if they came before the call;
    // false means the bound ran out. Stopping the server doesn't satisfy the condition.
    return changed_.wait_for(lock, bound, [&] { return requests_.size() >= count; });
}

bool TestHttpServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void TestHttpServer::Run() {
    while (!Stopping()) {
        pollfd p{listenFd_, POLLIN, 0};
        // A timeout and a failed poll both go back to the stop check, so accept4 is called only
        // when poll reports something.
        if (::poll(&p, 1, POLL_MS) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Serve(fd);
        ::close(fd);
    }
}

// Returns true only when all the data was handed to the socket; false means the server is stopping
// or the peer is gone, and the caller gives up on the connection.
bool TestHttpServer::SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, POLL_MS);
        if (Stopping()) return false;
        if (ready <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and end the
        // whole test process instead of returning an error.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        // send may take only a part, so the rest goes round again.
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Collects bytes until the blank line, parses the head once, then keeps reading until the body is
// complete. False means a malformed, oversized or cut-off request, or a stop; request may then be
// partly filled.
bool TestHttpServer::ReadRequest(int fd, ReceivedRequest& request) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    bool continued = false;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string head = data.substr(0, headEnd);
                std::size_t lineEnd = head.find("\r\n");
                const std::string first = head.substr(0, lineEnd);
                const std::size_t space1 = first.find(' ');
                const std::size_t space2 = first.find(' ', space1 + 1);
                if (space1 == std::string::npos || space2 == std::string::npos) return false;
                request.method = first.substr(0, space1);
                // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2
                // characters from 4 on, "/a".
                request.target = first.substr(space1 + 1, space2 - space1 - 1);
                // lineEnd is the break before the next header line. It is npos at the start when
                // there are no headers, and becomes npos on the last one, which ends the loop.
                while (lineEnd != std::string::npos) {
                    const std::size_t start = lineEnd + 2;
                    lineEnd = head.find("\r\n", start);
                    const std::string line = head.substr(
                        start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
                    // Only the first colon splits, so a value such as a host with a port keeps its
                    // own colon.
                    const std::size_t colon = line.find(':');
                    if (colon == std::string::npos) continue;
                    request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
                }
                const std::string length = request.Header("Content-Length");
                bodyLength = length.empty() ? 0 : std::stoul(length);
                if (bodyLength > MAX_BODY) return false;
                // A client that sent this header may hold its body back until the interim answer
                // arrives, so it has to go out before the wait for the body.
                if (!continued && EqualNoCase(request.Header("Expect"), "100-continue")) {
                    continued = true;
                    if (!SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
                }
            } else if (data.size() > MAX_HEAD) {
                return false;
            }
        }
        // The 4 is the length of the blank-line marker. Without a Content-Length the body is empty
        // and the request is complete with its head.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) {
            request.body = data.substr(headEnd + 4, bodyLength);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, POLL_MS);
        if (Stopping()) return false;
        if (ready <= 0) continue;
        char buffer[16 * 1024];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // The peer closed before the request was complete.
        if (got == 0) return false;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

void TestHttpServer::Serve(int fd) {
    ReceivedRequest request;
    // A request that couldn't be read is neither logged nor given a reply, so the queue stays in
    // step with the log.
    if (!ReadRequest(fd, request)) return;
    Reply reply;
    {
        // Logging and taking the reply share one lock, so a reply queued after a test has seen
        // this request goes to a later one.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (replies_.empty()) {
            reply = defaultReply_;
        } else {
            reply = std::move(replies_.front());
            replies_.pop_front();
        }
    }
    // Notified before the stall, so a test can see that the request arrived while its answer is
    // still held back.
    changed_.notify_all();

    // A stall ends early when the server stops or the client gives up, so the next connection is
    // served at once.
    const auto stallEnd = std::chrono::steady_clock::now() + reply.stall;
    while (std::chrono::steady_clock::now() < stallEnd) {
        {
            std::unique_lock lock(mutex_);
            // Serves as a sleep of at most POLL_MS that a stop cuts short; the inner block frees
            // the mutex before the socket is looked at.
            if (changed_.wait_for(lock, std::chrono::milliseconds(POLL_MS), [&] { return stopping_; }))
                return;
        }
        pollfd p{fd, POLLIN, 0};
        // MSG_PEEK leaves any byte in place. A result of 0 means the peer closed, while waiting
        // data lets the stall go on.
        char byte;
        if (::poll(&p, 1, 0) > 0 &&
            ((p.revents & (POLLHUP | POLLERR)) || ::recv(fd, &byte, 1, MSG_PEEK) <= 0))
            return;
    }
    switch (reply.kind) {
        case Reply::Kind::Close:
            return;
        case Reply::Kind::Garbage: {
            static constexpr char GARBAGE[] = "\x01\xfe garbage \x00\xff no http here\r\n\r\n";
            // The explicit length keeps the zero byte in the middle, where a plain C string would
            // end, and the -1 leaves off the terminator.
            SendAll(fd, std::string_view(GARBAGE, sizeof GARBAGE - 1));
            return;
        }
        case Reply::Kind::Huge: {
            // With no Content-Length, the closing of the connection marks the end of the body.
            if (!SendAll(fd,
                         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"))
                return;
            // A well-formed object, so only the size can be what a client refuses.
            if (!SendAll(fd, "{\"pad\":\"")) return;
            const std::string chunk(64 * 1024, 'a');
            // The last piece is cut to fit: 100000 bytes go out as 65536 and then 34464.
            for (std::size_t sent = 0; sent < reply.hugeBytes; sent += chunk.size())
                if (!SendAll(fd, std::string_view(chunk).substr(
                                     0, std::min(chunk.size(), reply.hugeBytes - sent))))
                    return;
            SendAll(fd, "\",\"interstitial_delay\":7}");
            return;
        }
        case Reply::Kind::Answer: {
            std::string answer =
                "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
            for (const auto& [name, value] : reply.headers) answer += name + ": " + value + "\r\n";
            // The length is taken from the body itself, so a scripted reply need not supply it.
            answer +=
                "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            answer += reply.body;
            SendAll(fd, answer);
            return;
        }
    }
}

}  // namespace hexfill::test
