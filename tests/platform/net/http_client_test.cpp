#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "support/test_http_server.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using hexfill::test::Reply;
using hexfill::test::TestHttpServer;
using Outcome = HttpResponse::Outcome;
using namespace std::chrono_literals;

HttpRequest Get(std::string url, std::chrono::milliseconds timeout = 5s) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeout = timeout;
    return r;
}

TEST(HttpClientTest, GetsTheBodyAndStatusAndPostsItsBodyWithItsHeaders) {
    TestHttpServer server;
    server.Enqueue(Reply::Ok(R"({"a":1})"));
    server.Enqueue(Reply::Status(503, "busy"));
    HttpClient client;

    const HttpResponse got = client.Perform(Get(server.Url("/values?x=1")));
    EXPECT_TRUE(got.Succeeded());
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, R"({"a":1})");

    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = server.Url("/collect");
    post.body = std::string(5000, 'x');  // large enough that curl would otherwise wait for a 100 Continue
    post.headers = {{"Content-Type", "application/json"}};
    const HttpResponse posted = client.Perform(post);
    EXPECT_EQ(posted.outcome, Outcome::Completed);
    EXPECT_EQ(posted.status, 503);
    EXPECT_FALSE(posted.Succeeded());
    EXPECT_EQ(posted.Describe(), "HTTP 503");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/values?x=1");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, post.body);
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
}

TEST(HttpClientTest, AcceptsOnlyHttpAndHttpsAddressesAndSendsNothingElse) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://example.org/x", true},
        {"HTTPS://example.org", true},
        {"https://h:8443/p?q", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"gopher://example.org", false},
        {"http://", false},
        {"http:///path", false},
        {"example.org/values", false},
        {"", false},
        {"javascript:alert(1)", false},
    };
    HttpClient client;
    for (const Case& c : cases) {
        EXPECT_EQ(HttpClient::IsAcceptedUrl(c.url), c.accepted) << c.url;
        if (!c.accepted) {
            EXPECT_EQ(client.Perform(Get(c.url)).outcome, Outcome::InvalidUrl) << c.url;
        }
    }
}

TEST(HttpClientTest, FollowsNoRedirectToAnotherScheme) {
    TestHttpServer server;
    Reply toFile = Reply::Status(302);
    toFile.headers = {{"Location", "file:///etc/passwd"}};
    server.Enqueue(toFile);
    Reply toHttp = Reply::Status(302);
    toHttp.headers = {{"Location", server.Url("/moved")}};
    server.Enqueue(toHttp);
    server.Enqueue(Reply::Ok("here"));
    HttpClient client;

    const HttpResponse refused = client.Perform(Get(server.Url("/a")));
    EXPECT_EQ(refused.outcome, Outcome::Failed) << refused.Describe();
    EXPECT_TRUE(refused.body.empty());

    const HttpResponse followed = client.Perform(Get(server.Url("/b")));
    EXPECT_TRUE(followed.Succeeded()) << followed.Describe();
    EXPECT_EQ(followed.body, "here");
    EXPECT_EQ(server.Requests().back().target, "/moved");
}

TEST(HttpClientTest, StalledFloodingGarbledAndAbsentPeersEndAsFailures) {
    struct Case {
        const char* name;
        Reply reply;
        Outcome outcome;
    };
    const Case cases[] = {
        {"stalled beyond the time limit", Reply::Stalled(3s), Outcome::TimedOut},
        {"answer beyond the size cap", Reply::HugeBody(4 * 1024 * 1024), Outcome::TooLarge},
        {"declared length beyond the cap", Reply::Ok(std::string(2 * 1024 * 1024, 'a')), Outcome::TooLarge},
        {"no HTTP answer", Reply::Garbled(), Outcome::Failed},
        {"closed without an answer", Reply::Closed(), Outcome::Failed},
    };
    HttpClient client;
    for (const Case& c : cases) {
        TestHttpServer server;
        server.Enqueue(c.reply);
        HttpRequest request = Get(server.Url(), 300ms);
        request.maxResponseBytes = 1024 * 1024;
        const HttpResponse r = client.Perform(request);
        EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.Describe();
        EXPECT_TRUE(r.body.empty()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }

    int closedPort;
    {
        TestHttpServer gone;
        closedPort = gone.Port();
    }
    const HttpResponse refused = client.Perform(Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_EQ(refused.outcome, Outcome::CouldNotConnect) << refused.Describe();
}

TEST(HttpClientTest, AbortFromAnotherThreadEndsAStalledTransferAndEveryLaterOne) {
    TestHttpServer server;
    server.Enqueue(Reply::Stalled(60s));
    HttpClient client;
    // The time limit is far beyond the test's bound, so only the abort can end the transfer.
    auto result = std::async(std::launch::async, [&] { return client.Perform(Get(server.Url(), 60s)); });
    ASSERT_TRUE(server.WaitForRequests(1));
    client.Abort();
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(result.get().outcome, Outcome::Aborted);

    EXPECT_EQ(client.Perform(Get(server.Url())).outcome, Outcome::Aborted);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(HttpClientTest, RedactedAddressesKeepNeitherCredentialsNorQuery) {
    EXPECT_EQ(HttpClient::Redacted("https://user:secret@example.org:8443/v1/values?key=abc#top"),
              "https://example.org:8443/v1/values");
    EXPECT_EQ(HttpClient::Redacted("http://example.org?token=1"), "http://example.org");
    EXPECT_EQ(HttpClient::Redacted("http://127.0.0.1:80/a@b"), "http://127.0.0.1:80/a@b");
}

}  // namespace
