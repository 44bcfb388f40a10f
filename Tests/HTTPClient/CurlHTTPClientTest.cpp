// Tests of what the client does for its caller. NetworkTest.cpp tests how it copes with misbehaving
// servers and networks.

#include "Tests/Support/Network.h"
#include "Tests/Support/Sending.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Qx::CurlHTTPClient;
using Qx::CurlHTTPClientOptions;
using Qx::HTTPRequest;
using Qx::HTTPResponse;
using Type = HTTPRequest::ExecutionType;
using namespace std::chrono_literals;

// Returns a response whose body is the path of the request.
std::string echoPath(const std::string& request) {
    const std::size_t start = request.find('/');
    return Serving::ok(request.substr(start, request.find(' ', start) - start));
}

class CurlHTTPClientInBothTypes : public testing::TestWithParam<Type> {
protected:
    HTTPRequest make(const std::string& url, const HTTPRequest::Callback& callback = nullptr) const {
        return makeRequest(url, GetParam(), callback);
    }
};
INSTANTIATE_TEST_SUITE_P(In, CurlHTTPClientInBothTypes, testing::Values(Type::CALLING_THREAD, Type::CLIENT_THREAD),
                         [](const auto& type) { return type.index == 0 ? "CallingThread" : "ClientThread"; });

TEST_P(CurlHTTPClientInBothTypes, AnswersInTheRequestedThread) {
    const RawServer server(Serving::well);
    CurlHTTPClient client(clientOptions());
    std::promise<std::thread::id> answeredBy;
    HTTPRequest request =
        make(server.url("/"), [&](const HTTPResponse&) { answeredBy.set_value(std::this_thread::get_id()); });
    client.queueRequest(request);
    const bool isHere = answeredBy.get_future().get() == std::this_thread::get_id();
    EXPECT_EQ(isHere, GetParam() == Type::CALLING_THREAD);
}

TEST_P(CurlHTTPClientInBothTypes, BatchIsAnsweredOnceAfterItsRequestsAndLeaksNothing) {
    const auto descriptors = countDescriptors();
    const auto threads = countThreads();
    std::atomic<int> completions = 0;
    {
        const RawServer server(Serving::with(echoPath));
        CurlHTTPClientOptions few = clientOptions();
        few.maxConnections = 3;
        CurlHTTPClient client(few);
        std::vector<HTTPRequest> requests(1000, make("bad\n", [&](const HTTPResponse&) { ++completions; }));
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (i != 7)
                requests[i].setURL(server.url("/" + std::to_string(i)));
        const std::vector<HTTPResponse> responses = sendAll(client, requests, GetParam());
        EXPECT_EQ(completions, 1000);
        EXPECT_LE(server.mostConnections(), 3U);
        for (std::size_t i = 0; i < responses.size(); ++i)
            EXPECT_EQ(responses[i].getBody(), i == 7 ? "" : "/" + std::to_string(i)) << "in the order of the requests";
        EXPECT_TRUE(sendAll(client, {}, GetParam()).empty()) << "an empty batch is answered too";
    }
    EXPECT_EQ(completions, 1000);
    expectNoMore(countDescriptors, descriptors);
    expectNoMore(countThreads, threads);
}

TEST_P(CurlHTTPClientInBothTypes, BatchRunsAllItsCompletionsEvenIfTheyThrow) {
    const RawServer server(Serving::well);
    CurlHTTPClient client(clientOptions());
    std::atomic<int> completions = 0;
    std::promise<void> answered;
    std::vector<HTTPRequest> requests(3, make(server.url("/"), [&](const HTTPResponse&) {
                                          ++completions;
                                          throw std::runtime_error("no");
                                      }));
    const auto sendBatch = [&] {
        client.whenAllRequests(
            requests, [&](const std::vector<HTTPResponse>&) { answered.set_value(); }, GetParam());
    };
    if (GetParam() == Type::CALLING_THREAD) {
        EXPECT_THROW(sendBatch(), std::runtime_error);
    } else {
        EXPECT_NO_THROW(sendBatch());
    }
    answered.get_future().wait();
    EXPECT_EQ(completions, 3);
}

TEST_P(CurlHTTPClientInBothTypes, RefusesAtOnceEvenWhileOtherRequestsWait) {
    const RawServer silent(Serving::silently);
    CurlHTTPClientOptions one = clientOptions();
    one.maxConnections = 1;
    CurlHTTPClient client(one);
    HTTPRequest stalled = makeRequest(silent.url("/"), Type::CLIENT_THREAD);
    client.queueRequest(stalled);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send(client, make("ftp://127.0.0.1/")).getFailureKind(), HTTPResponse::FailureKind::REFUSED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_P(CurlHTTPClientInBothTypes, CompletionsMayQueueFurtherRequestsAndBatches) {
    const RawServer server(Serving::well);
    CurlHTTPClient client(clientOptions());
    std::atomic<int> answers = 0;
    std::promise<std::size_t> ended;
    const HTTPRequest::Callback next = [&](const HTTPResponse&) {
        if (++answers < 200) {
            HTTPRequest request = make(server.url("/"), next);
            client.queueRequest(request);
            return;
        }
        std::vector<HTTPRequest> batch(10, make(server.url("/")));
        client.whenAllRequests(
            batch, [&](const std::vector<HTTPResponse>& responses) { ended.set_value(responses.size()); }, GetParam());
    };
    next(HTTPResponse());
    EXPECT_EQ(ended.get_future().get(), 10U);
}

// A callback may own the last reference to the client, which is then destroyed with the callback.
TEST(CurlHTTPClient, MayBeOwnedByItsCallbacks) {
    const RawServer server(Serving::well);
    send(*std::make_unique<CurlHTTPClient>(clientOptions()), server.url("/")); // Starts what is started only once.
    const auto threads = countThreads();
    for (int i = 0; i < 50; ++i) {
        const auto client = std::make_shared<CurlHTTPClient>(clientOptions());
        HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD, [client](const HTTPResponse&) {});
        client->queueRequest(request);
    }
    expectNoMore(countThreads, threads);
}

// The thread that runs the first completion then also has to run the others, which wait for it.
TEST_P(CurlHTTPClientInBothTypes, MayBeDestroyedInACompletionWhileOthersWaitForItsThread) {
    const RawServer server(Serving::well);
    CurlHTTPClientOptions single = clientOptions();
    single.callbackThreads = 1;
    for (const auto pause : {0ms, 20ms}) { // Without a pause, the call that sends may not even have returned.
        auto client = std::make_unique<CurlHTTPClient>(single);
        std::atomic<int> completions = 0;
        std::promise<void> ended;
        std::vector<HTTPRequest> batch(4, make(server.url("/"), [&](const HTTPResponse&) {
                                           std::this_thread::sleep_for(pause);
                                           client.reset();
                                           if (++completions == 4)
                                               ended.set_value();
                                       }));
        client->whenAllRequests(batch, nullptr, GetParam());
        ended.get_future().wait();
        EXPECT_EQ(completions, 4);
    }
}

TEST(CurlHTTPClient, AnswersEachRequestInFlightOnceWhenItIsDestroyed) {
    const RawServer server(Serving::silently);
    std::atomic<int> failures = 0;
    const auto count = [&](const HTTPResponse& response) { failures += response.getReason().empty() ? 0 : 1; };
    const auto start = std::chrono::steady_clock::now();
    {
        CurlHTTPClient client(clientOptions());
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

// Answers requests that have the right token, and refuses all others with a 401.
RawServer::Serve withToken(std::string good) {
    return Serving::with([good = std::move(good)](const std::string& request) {
        return request.find("Bearer " + good + "\r\n") != std::string::npos
                   ? Serving::ok("{}")
                   : "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n";
    });
}

TEST(CurlHTTPClient, RenewsItsTokenOnceForAllRequestsAndRefusesThoseOfTheTokenSource) {
    const RawServer server(withToken("new"));
    std::atomic<int> renewals = 0;
    std::string current = "old"; // Used only on the thread of the token source.
    CurlHTTPClient* asked = nullptr;
    CurlHTTPClientOptions renewing = clientOptions();
    renewing.tokenSource = [&](const std::string& refusedToken) {
        const HTTPResponse loop = send(*asked, server.url("/"));
        EXPECT_EQ(loop.getFailureKind(), HTTPResponse::FailureKind::REFUSED);
        if (refusedToken == current) {
            ++renewals;
            current = "new";
        }
        return current;
    };
    CurlHTTPClient client(renewing);
    asked = &client;
    const std::vector<HTTPRequest> requests(200, makeRequest(server.url("/"), Type::CLIENT_THREAD));
    for (const HTTPResponse& response : sendAll(client, requests, Type::CLIENT_THREAD))
        EXPECT_EQ(response.getStatus(), 200) << response.getReason();
    EXPECT_EQ(renewals, 1);
}

TEST(CurlHTTPClient, CancelsRequestsInFlightOrWaitingAndNothingElse) {
    const RawServer silent(Serving::silently);
    const RawServer busy(Serving::with(
        [](const std::string&) { return "HTTP/1.1 503 Busy\r\nRetry-After: 20\r\nContent-Length: 0\r\n\r\n"; }));
    const RawServer good(Serving::well);
    const RawServer secure(Serving::silently, Network::identityOf("good"));
    CurlHTTPClientOptions patient = clientOptions();
    patient.certificateFile = Network::trustedBy("authority");
    patient.connectionCache = std::make_shared<Qx::CurlConnectionCache>(3);
    CurlHTTPClient other(patient);
    patient.maxRetries = 1;
    std::promise<void> release;
    patient.tokenSource = [&, released = release.get_future().share()](const std::string&) {
        released.wait();
        return token;
    };
    CurlHTTPClient client(patient);
    auto othersAnswer = std::async(std::launch::async, [&] { return send(other, silent.url("/")); });
    while (silent.received().empty())
        std::this_thread::sleep_for(1ms);
    std::vector<HTTPRequest> requests{makeRequest(busy.url("/"), Type::CLIENT_THREAD),
                                      makeRequest(secure.url("/"), Type::CLIENT_THREAD)};
    requests.resize(20, makeRequest(silent.url("/"), Type::CLIENT_THREAD));
    for (HTTPRequest& request : requests)
        request.setAuthType(HTTPRequest::AuthType::NONE);
    requests.push_back(makeRequest(good.url("/"), Type::CLIENT_THREAD));
    std::promise<std::vector<HTTPResponse>> answered;
    client.whenAllRequests(
        requests, [&](auto responses) { answered.set_value(std::move(responses)); }, Type::CLIENT_THREAD);
    while (busy.received().empty() || secure.received().empty() || countExchanges(silent.received()) < 2)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(100ms); // So that the requests to cancel have waited for a while.
    const auto start = std::chrono::steady_clock::now();
    client.cancelAll();
    for (const HTTPResponse& response : answered.get_future().get())
        EXPECT_EQ(response.getFailureKind(), HTTPResponse::FailureKind::CANCELLED) << response.getReason();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    release.set_value();
    EXPECT_EQ(send(client, good.url("/")).getStatus(), 200);
    EXPECT_EQ(othersAnswer.wait_for(50ms), std::future_status::timeout) << "another client's request is not cancelled";
    other.cancelAll();
    EXPECT_EQ(othersAnswer.get().getFailureKind(), HTTPResponse::FailureKind::CANCELLED);
}

TEST(CurlHTTPClient, CompletesOnceWhateverItsExecutorDoes) {
    const RawServer server(Serving::well);
    std::atomic<int> tasks = 0;
    std::atomic<int> completions = 0;
    CurlHTTPClientOptions queued = clientOptions();
    queued.callbackThreads = 1;
    // Runs the first completion, drops the second, throws for the third, and runs the fourth twice
    // and then throws.
    queued.executor = [&](const std::function<void()>& completion) {
        const int task = ++tasks;
        if (task != 2 && task != 3)
            completion();
        if (task == 4)
            completion();
        if (task > 2)
            throw std::runtime_error("no");
    };
    CurlHTTPClient client(queued);
    const std::vector<HTTPRequest> requests(
        4, makeRequest(server.url("/"), Type::CLIENT_THREAD, [&](const HTTPResponse&) { ++completions; }));
    EXPECT_EQ(sendAll(client, requests, Type::CLIENT_THREAD).size(), 4U);
    EXPECT_EQ(tasks, 4);
    EXPECT_EQ(completions, 3) << "all except the one that was dropped";
    EXPECT_TRUE(sendAll(client, {}, Type::CLIENT_THREAD).empty());
    EXPECT_EQ(tasks, 5) << "an empty batch goes through the executor too";
}

TEST(CurlHTTPClient, ReportsAttemptsAndProgressWithoutSecrets) {
    const RawServer server(Serving::with([count = std::make_shared<int>(0)](const std::string&) {
        return ++*count == 1 ? "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"
                             : Serving::ok(std::string(std::size_t{8} << 20, 'x'));
    }));
    std::vector<Qx::HTTPAttempt> attempts;
    std::vector<Qx::HTTPProgress> progress;
    CurlHTTPClientOptions watched = clientOptions();
    watched.maxRetries = 1;
    watched.retryDelay = 1ms;
    watched.onAttempt = [&](const Qx::HTTPAttempt& attempt) {
        attempts.push_back(attempt);
        throw std::runtime_error("ends there");
    };
    watched.onProgress = [&](const Qx::HTTPProgress& come) {
        progress.push_back(come);
        throw 1;
    };
    watched.connectionCache = std::make_shared<Qx::CurlConnectionCache>();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send(*std::make_unique<CurlHTTPClient>(watched), server.url("/a?key=secret&secret&b=x&c2VjcmV0==#secret"))
                  .getStatus(),
              200);
    EXPECT_LE(progress.size(), 1U + static_cast<std::size_t>((std::chrono::steady_clock::now() - start) / 100ms));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress[0].total, std::uint64_t{8} << 20);
    EXPECT_GT(progress[0].received, 0U);
    ASSERT_EQ(attempts.size(), 2U);
    EXPECT_EQ(attempts[0].status, 503);
    EXPECT_EQ(attempts[1].status, 200);
    EXPECT_EQ(attempts[1].number, 2);
    EXPECT_EQ(attempts[1].url, server.url("/a?key=&b="));
    EXPECT_EQ(attempts[1].url, progress[0].url);
    EXPECT_EQ(attempts[1].bytesReceived, std::uint64_t{8} << 20);
    EXPECT_EQ(attempts[1].protocol, "HTTP/1.1");
    EXPECT_TRUE(attempts[1].isConnectionReused && !attempts[0].isConnectionReused);
    EXPECT_TRUE(attempts[0].connected <= attempts[0].firstByte && attempts[0].firstByte <= attempts[0].total);
    send(*std::make_unique<CurlHTTPClient>(watched), server.url("/"));
    EXPECT_TRUE(attempts.at(2).isConnectionReused) << "the clients share the connection";
    send(*std::make_unique<CurlHTTPClient>(watched), "http://127.0.0.1:1/");
    EXPECT_EQ(attempts.at(3).failureKind, HTTPResponse::FailureKind::NETWORK);
    EXPECT_EQ(attempts.size(), 5U);
    watched.proxy = "http://user:word@proxy";
    EXPECT_THROW(CurlHTTPClient client(watched), std::invalid_argument) << "a cache is not shared between proxies";
}

TEST(CurlHTTPClient, ConstructorThrowsForInvalidOptions) {
    for (const auto& spoil : std::initializer_list<void (*)(CurlHTTPClientOptions&)>{
             [](auto& made) { made.connectTimeout = -1ms; }, [](auto& made) { made.requestTimeout = 0ms; },
             [](auto& made) { made.requestTimeout = 25h; }, [](auto& made) { made.stallTimeout = -1s; },
             [](auto& made) { made.callbackThreads = SIZE_MAX; },
             [](auto& made) { made.tokenOrigins = {"service.example"}; }, [](auto& made) { made.proxy = "gopher://x"; },
             [](auto& made) { made.userAgent = "a\r\nX-Bad: y"; }}) {
        CurlHTTPClientOptions spoilt = clientOptions();
        spoil(spoilt);
        EXPECT_THROW(CurlHTTPClient client(spoilt), std::invalid_argument);
    }
}

TEST(CurlHTTPClient, ReusesConnectionsAndResumesTLSSessions) {
    if (std::string(TEST_SYSTEM) == "Windows")
        GTEST_SKIP() << "Wine does not keep TLS sessions";
    std::atomic<int> connections = 0;
    const auto tell = [&](RawServer::Connection& connection) {
        const std::string who = std::to_string(++connections) + (connection.isResumed() ? " resumed" : " new");
        for (int left = 2; left > 0 && !connection.readRequest().empty(); --left)
            connection.send(Serving::ok(who));
    };
    const RawServer server(tell, Network::identityOf("good"));
    CurlHTTPClientOptions trusting = clientOptions();
    trusting.certificateFile = Network::trustedBy("authority");
    CurlHTTPClient client(trusting);
    for (const char* who : {"1 new", "1 new", "2 resumed", "2 resumed"})
        EXPECT_EQ(send(client, server.url("/")).getBody(), who);
}

} // namespace
