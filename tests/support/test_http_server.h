#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the outside services: it listens on a port of
// its own, answers one connection at a time on its thread, records every request it reads, and
// answers each with the next scripted reply: a body with a status, a stall, garbage, a huge body or
// a closed connection. Stop (or the destructor) ends a stall at once and joins.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace hexfill::test {

struct ReceivedRequest {
    std::string method;
    std::string target;  // the path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Header(std::string_view name) const;  // any case; empty when absent
};

struct Reply {
    enum class Kind {
        Answer,   // status, headers, body
        Close,    // close the connection without a byte
        Garbage,  // bytes that are no HTTP answer, then close
        Huge,     // a 200 without a length: a JSON object of about hugeBytes (or until the peer leaves)
    };

    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds stall{
        0};  // waits this long after reading the request (or until the peer leaves)
    std::size_t hugeBytes = 0;

    static Reply Ok(std::string body) { return {Kind::Answer, 200, std::move(body), {}, {}, 0}; }
    static Reply Status(int status, std::string body = {}) {
        return {Kind::Answer, status, std::move(body), {}, {}, 0};
    }
    static Reply Closed() { return {Kind::Close, 0, {}, {}, {}, 0}; }
    static Reply Garbled() { return {Kind::Garbage, 0, {}, {}, {}, 0}; }
    static Reply HugeBody(std::size_t bytes) { return {Kind::Huge, 200, {}, {}, {}, bytes}; }
    static Reply Stalled(std::chrono::milliseconds stall, Reply then = Ok("{}")) {
        then.stall = stall;
        return then;
    }
};

class TestHttpServer {
  public:
    TestHttpServer();  // throws std::runtime_error when it cannot listen
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(std::string_view path = "/") const;

    // Replies are used in the order queued; when none is queued the default reply answers (a 200
    // with "{}" unless set).
    void Enqueue(Reply reply);
    void SetDefaultReply(Reply reply);

    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;
    // Waits (at most `bound`, so a broken test ends) until `count` requests were read.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

    void Stop();

  private:
    void Run();
    void Serve(int fd);
    bool ReadRequest(int fd, ReceivedRequest& request);
    bool SendAll(int fd, std::string_view data);
    bool Stopping() const;

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::deque<Reply> replies_;
    Reply defaultReply_ = Reply::Ok("{}");
    std::vector<ReceivedRequest> requests_;
    std::thread thread_;
};

}  // namespace hexfill::test
