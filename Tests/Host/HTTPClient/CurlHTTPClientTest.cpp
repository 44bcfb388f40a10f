#include "Host/HTTPClient/CurlHTTPClient.h"

#include "Tests/Support/RawServer.h"
#include "Tests/Support/TestServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <pthread.h>

namespace {

using OrvaneHost::CurlHTTPClient;
using OrvaneHost::CurlHTTPClientSettings;
using Qx::HTTPRequest;
using Qx::HTTPResponse;
using Type = HTTPRequest::ExecutionType;
using namespace std::chrono_literals;

const std::string token = "secret-token";

CurlHTTPClientSettings settings() {
    CurlHTTPClientSettings made;
    made.token = token;
    return made;
}

HTTPRequest makeRequest(const std::string& url, Type type, HTTPRequest::Callback callback = nullptr) {
    HTTPRequest request(BOOST_CURRENT_LOCATION);
    request.setURL(url);
    request.setAuthType(HTTPRequest::AuthType::BEARER);
    request.setCallback(callback);
    request.setThreadName("a-thread-name-longer-than-15");
    request.executionType = type;
    return request;
}

// Sends the request, with a callback of its own, and gives its response.
HTTPResponse send(CurlHTTPClient& client, HTTPRequest request) {
    std::promise<HTTPResponse> answered;
    request.setCallback([&](const HTTPResponse& response) { answered.set_value(response); });
    client.queueRequest(request);
    return answered.get_future().get();
}

HTTPResponse send(CurlHTTPClient& client, const std::string& url) {
    return send(client, makeRequest(url, Type::CALLING_THREAD));
}

HTTPResponse send(const CurlHTTPClientSettings& withSettings, const std::string& url) {
    CurlHTTPClient client(withSettings);
    return send(client, url);
}

std::vector<HTTPResponse> sendAll(CurlHTTPClient& client, std::vector<HTTPRequest> requests, Type type) {
    std::promise<std::vector<HTTPResponse>> answered;
    client.whenAllRequests(
        requests, [&](std::vector<HTTPResponse> responses) { answered.set_value(std::move(responses)); }, type);
    return answered.get_future().get();
}

void hello(const httplib::Request&, httplib::Response& response) {
    response.set_content("hello", "text/plain");
}

class CurlHTTPClientInBothTypes : public testing::TestWithParam<Type> {};
INSTANTIATE_TEST_SUITE_P(In, CurlHTTPClientInBothTypes, testing::Values(Type::CALLING_THREAD, Type::CLIENT_THREAD),
                         [](const auto& type) { return type.index == 0 ? "CallingThread" : "ClientThread"; });

TEST_P(CurlHTTPClientInBothTypes, SendsWhatTheRequestSaysOverOneConnection) {
    std::vector<httplib::Request> received;
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        received.push_back(request);
        response.set_content(std::string(10'000, 'x'), "application/json");
    });
    CurlHTTPClient client(settings());
    HTTPRequest request = makeRequest(server.url("/a?b=c%20d"), GetParam());
    request.setHeader("Accept", "application/json");
    request.setMethod(HTTPRequest::Method::POST);
    EXPECT_EQ(send(client, request).getBody(), std::string(10'000, 'x')) << "compressed on the way";
    EXPECT_EQ(send(client, server.url("/second")).getStatus(), 200);
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[0].method + received[0].target + received[0].body, "POST/a?b=c%20d");
    EXPECT_EQ(received[0].get_header_value("Authorization"), "Bearer " + token);
    EXPECT_EQ(received[0].get_header_value("Accept"), "application/json");
    EXPECT_NE(received[0].get_header_value("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(received[1].method, "GET");
    EXPECT_EQ(received[1].remote_port, received[0].remote_port) << "the connection is reused";
}

TEST_P(CurlHTTPClientInBothTypes, AnswersInTheThreadThatIsAskedFor) {
    const TestServer server(hello);
    CurlHTTPClient client(settings());
    std::promise<std::thread::id> answeredBy;
    std::array<char, 16> name{};
    HTTPRequest request = makeRequest(server.url("/"), GetParam(), [&](const HTTPResponse&) {
        pthread_getname_np(pthread_self(), name.data(), name.size());
        answeredBy.set_value(std::this_thread::get_id());
    });
    client.queueRequest(request);
    const bool isHere = answeredBy.get_future().get() == std::this_thread::get_id();
    EXPECT_EQ(isHere, GetParam() == Type::CALLING_THREAD);
    EXPECT_EQ(std::string(name.data()) == "a-thread-name-l", !isHere) << name.data();
}

TEST_P(CurlHTTPClientInBothTypes, BatchIsAnsweredOnceBehindItsRequestsOverAFewConnections) {
    std::atomic<int> now = 0;
    std::atomic<int> most = 0;
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        most = std::max<int>(most, ++now);
        std::this_thread::sleep_for(request.path == "/0" ? 50ms : 1ms);
        response.set_content(request.path, "text/plain");
        --now;
    });
    CurlHTTPClientSettings few = settings();
    few.maxConnections = 3;
    CurlHTTPClient client(few);
    std::atomic<int> completions = 0;
    std::vector<HTTPRequest> requests(50,
                                      makeRequest("bad\n", GetParam(), [&](const HTTPResponse&) { ++completions; }));
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (i != 7)
            requests[i].setURL(server.url("/" + std::to_string(i)));
    const std::vector<HTTPResponse> responses = sendAll(client, requests, GetParam());
    EXPECT_EQ(completions, 50);
    EXPECT_LE(most, 3);
    for (std::size_t i = 0; i < responses.size(); ++i)
        EXPECT_EQ(responses[i].getBody(), i == 7 ? "" : "/" + std::to_string(i)) << "in the order of the requests";
    EXPECT_TRUE(sendAll(client, {}, GetParam()).empty()) << "an empty batch is answered too";
}

TEST_P(CurlHTTPClientInBothTypes, CompletionsMayQueueMoreAndDropTheClient) {
    const TestServer server(hello);
    auto client = std::make_shared<CurlHTTPClient>(settings());
    CurlHTTPClient& called = *client;
    std::promise<void> callReturned;
    std::promise<int> ended;
    HTTPRequest last = makeRequest(server.url("/last"), GetParam(), [&](const HTTPResponse& response) {
        // On a thread of the client the call that queued the first request must not use it any more.
        if (GetParam() == Type::CLIENT_THREAD)
            callReturned.get_future().wait();
        client.reset();
        ended.set_value(response.getStatus());
    });
    HTTPRequest first =
        makeRequest(server.url("/first"), GetParam(), [&](const HTTPResponse&) { called.queueRequest(last); });
    called.queueRequest(first);
    callReturned.set_value();
    EXPECT_EQ(ended.get_future().get(), 200);
}

TEST_P(CurlHTTPClientInBothTypes, BatchThatThrowsStillRunsAllItsCompletions) {
    const TestServer server(hello);
    CurlHTTPClient client(settings());
    std::atomic<int> completions = 0;
    std::promise<void> answered;
    std::vector<HTTPRequest> requests(3, makeRequest(server.url("/"), GetParam(), [&](const HTTPResponse&) {
                                          ++completions;
                                          throw std::runtime_error("no");
                                      }));
    const auto send = [&] {
        client.whenAllRequests(
            requests, [&](const std::vector<HTTPResponse>&) { answered.set_value(); }, GetParam());
    };
    if (GetParam() == Type::CALLING_THREAD) {
        EXPECT_THROW(send(), std::runtime_error);
    } else {
        EXPECT_NO_THROW(send());
    }
    answered.get_future().wait();
    EXPECT_EQ(completions, 3);
}

// A callback may own the last reference to the client, which then ends where the callback is destroyed.
TEST(CurlHTTPClient, MayBeOwnedByItsCallbacks) {
    const TestServer server(hello);
    for (int i = 0; i < 50; ++i) {
        std::weak_ptr<CurlHTTPClient> alive;
        {
            const auto client = std::make_shared<CurlHTTPClient>(settings());
            alive = client;
            HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD, [client](const HTTPResponse&) {});
            client->queueRequest(request);
        }
        while (!alive.expired())
            std::this_thread::sleep_for(1ms);
    }
}

TEST(CurlHTTPClient, DestroyedWithRequestsInFlightItAnswersEachOnceAndWhatTheyQueue) {
    const RawServer server(RawServer::silent());
    std::atomic<int> failures = 0;
    const auto count = [&](const HTTPResponse& response) { failures += response.getReason().empty() ? 0 : 1; };
    const auto start = std::chrono::steady_clock::now();
    {
        CurlHTTPClient client(settings());
        HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD, [&](const HTTPResponse& response) {
            count(response);
            HTTPRequest late = makeRequest(server.url("/"), Type::CLIENT_THREAD, count);
            client.queueRequest(late);
        });
        for (int i = 0; i < 100; ++i)
            client.queueRequest(request);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(failures, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(CurlHTTPClient, RefusesWhatCouldSmuggleBeforeAnythingIsSent) {
    std::atomic<int> received = 0;
    const TestServer server([&](const httplib::Request&, httplib::Response&) { ++received; });
    CurlHTTPClient client(settings());
    for (const std::string& url :
         {server.url("/a\r\nX: y"), server.url(std::string("/\0", 2)), server.url("/\x7F"), std::string("/versions/v"),
          std::string(), std::string("file:///etc/hostname"),
          "http://user:word@127.0.0.1:" + std::to_string(server.port()), std::string("http://service.example/"),
          std::string("http://127.0.0.1.5/"), std::string("ftp://127.0.0.1/")})
        EXPECT_EQ(send(client, url).getReason().substr(0, 8), "refused:") << url;
    for (const auto& [name, value] :
         {std::pair("X-A", "b\r\nX-B: c"), std::pair("X-A\n", "b"), std::pair("X:A", "b")}) {
        HTTPRequest request = makeRequest(server.url("/"), Type::CALLING_THREAD);
        request.setHeader(name, value);
        EXPECT_EQ(send(client, request).getReason().substr(0, 8), "refused:") << name;
    }
    CurlHTTPClientSettings brokenToken = settings();
    brokenToken.token = "a\r\nX: y";
    EXPECT_EQ(send(brokenToken, server.url("/")).getReason(), "refused: the token holds a control character");
    EXPECT_EQ(received, 0);
}

TEST(CurlHTTPClient, KeepsTheTokenFromOtherHostsAndPorts) {
    std::vector<std::string> authorizations;
    const TestServer other([&](const httplib::Request& request, httplib::Response& response) {
        authorizations.push_back(request.get_header_value("Authorization"));
        hello(request, response);
    });
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/there")
            response.set_content(request.get_header_value("Authorization"), "text/plain");
        else
            response.set_redirect(request.get_param_value("to"));
    });
    CurlHTTPClient client(settings());
    EXPECT_EQ(send(client, server.url("/?to=/there")).getBody(), "Bearer " + token) << "the same host keeps it";
    EXPECT_EQ(send(client, server.url("/?to=" + other.url("/"))).getBody(), "hello");
    EXPECT_EQ(send(client, server.url("/?to=http://localhost:" + std::to_string(other.port()))).getBody(), "hello");
    EXPECT_EQ(authorizations, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(send(client, server.url("/?to=file:///etc/hostname")).getStatus(), 0);
}

TEST(CurlHTTPClient, EndsRedirectsAtTheLimit) {
    std::string methods;
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        methods += request.method;
        response.set_redirect("/again");
    });
    CurlHTTPClientSettings three = settings();
    three.maxRedirects = 3;
    CurlHTTPClient client(three);
    HTTPRequest post = makeRequest(server.url("/"), Type::CALLING_THREAD);
    post.setMethod(HTTPRequest::Method::POST);
    EXPECT_NE(send(client, post).getReason(), "");
    EXPECT_EQ(methods, "POSTPOSTPOSTPOST");
}

TEST(CurlHTTPClient, CutsBodiesAtTheLimitAsDecoded) {
    const TestServer server([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(request.path == "/bomb" ? 20'000'000 : 1'000'000, 'x'),
                             request.path == "/plain" ? "application/octet-stream" : "text/plain");
    });
    CurlHTTPClientSettings megabyte = settings();
    megabyte.maxBodyBytes = 1'000'000;
    EXPECT_EQ(send(megabyte, server.url("/text")).getBody().size(), 1'000'000U);
    EXPECT_EQ(send(megabyte, server.url("/bomb")).getReason(), "the answer is longer than 1000000 bytes");
    megabyte.maxBodyBytes -= 1;
    EXPECT_EQ(send(megabyte, server.url("/plain")).getReason(), "the answer is longer than 999999 bytes");
}

TEST(CurlHTTPClient, LimitsConnectingWholeRequestsAndStalls) {
    const RawServer unconnectable(nullptr);
    const RawServer silent(RawServer::silent());
    const RawServer trickling([](int connection) {
        RawServer::answering("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")(connection);
        for (int i = 0; i < 30 && ::send(connection, "x", 1, MSG_NOSIGNAL) == 1; ++i)
            std::this_thread::sleep_for(100ms);
    });
    const auto expectReason = [](const HTTPResponse& response, const char* part) {
        EXPECT_NE(response.getReason().find(part), std::string::npos) << response.getReason();
    };
    const auto start = std::chrono::steady_clock::now();
    CurlHTTPClientSettings shortConnect = settings();
    shortConnect.connectTimeout = 200ms;
    shortConnect.requestTimeout = 10s;
    CurlHTTPClient client(shortConnect);
    HTTPRequest filler = makeRequest(unconnectable.url("/"), Type::CLIENT_THREAD);
    for (int i = 0; i < 4; ++i)
        client.queueRequest(filler);
    expectReason(send(client, unconnectable.url("/")), "Failed to connect");

    CurlHTTPClientSettings shortRequest = settings();
    shortRequest.requestTimeout = 200ms;
    expectReason(send(shortRequest, silent.url("/")), "Operation timed out");
    expectReason(send(shortRequest, trickling.url("/")), "Operation timed out");
    CurlHTTPClientSettings shortStall = settings();
    shortStall.stallTimeout = 1s;
    expectReason(send(shortStall, silent.url("/")), "Operation too slow");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
}

TEST(CurlHTTPClient, BrokenAnswersFailWithAReasonOfOneLine) {
    const std::string longerThanSent = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort";
    for (const std::string& bytes :
         {std::string(), std::string("no status line\r\n\r\n"), longerThanSent,
          std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody"),
          std::string("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nbody")}) {
        const RawServer server(RawServer::answering(bytes));
        const HTTPResponse response = send(settings(), server.url("/"));
        EXPECT_EQ(response.getStatus(), 0) << bytes;
        EXPECT_FALSE(response.getReason().empty()) << bytes;
        EXPECT_EQ(response.getReason().find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(response.getReason().find(token), std::string::npos);
    }
    EXPECT_EQ(send(settings(), "http://127.0.0.1:1/").getStatus(), 0) << "nobody listens";
    EXPECT_EQ(send(settings(), "https://no-such-host.invalid/").getStatus(), 0);
}

TEST(CurlHTTPClient, VerifiesCertificates) {
    const std::string base = testing::TempDir() + "orvane-test-" + std::to_string(getpid());
    const std::string key = base + ".key";
    const std::string certificate = base + ".pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
                                "subjectAltName=DNS:localhost -keyout " +
                                key + " -out " + certificate + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::atomic<int> received = 0;
    const TestServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            ++received;
            hello(request, response);
        },
        std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));
    const std::string port = std::to_string(server.port());
    EXPECT_EQ(send(settings(), "https://localhost:" + port + "/").getStatus(), 0) << "nobody vouches for it";
    CurlHTTPClientSettings trusting = settings();
    trusting.certificateFile = certificate;
    EXPECT_EQ(send(trusting, "https://127.0.0.1:" + port + "/").getStatus(), 0) << "it is for another host";
    EXPECT_EQ(received, 0);
    EXPECT_EQ(send(trusting, "https://localhost:" + port + "/").getBody(), "hello");
    std::remove(key.c_str());
    std::remove(certificate.c_str());
}

} // namespace
