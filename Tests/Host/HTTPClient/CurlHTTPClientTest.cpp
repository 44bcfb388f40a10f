#include "Host/HTTPClient/CurlHTTPClient.h"

#include "Server/Orvane/FolderContentLink.h"
#include "Server/Orvane/Orvanedm.h"
#include "Tests/Host/HTTPClient/Sending.h"
#include "Tests/Support/FailingCalls.h"
#include "Tests/Support/Faults.h"
#include "Tests/Support/TestServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <pthread.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>

namespace {

using OrvaneHost::CurlHTTPClient;
using OrvaneHost::CurlHTTPClientSettings;
using Qx::HTTPRequest;
using Qx::HTTPResponse;
using Type = HTTPRequest::ExecutionType;
using FailureKind = HTTPResponse::FailureKind;
using namespace std::chrono_literals;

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
    HTTPRequest second = makeRequest(server.url("/second"), GetParam());
    second.setAuthType(HTTPRequest::AuthType::NONE);
    EXPECT_EQ(send(client, second).getStatus(), 200);
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[0].method + received[0].target + received[0].body, "POST/a?b=c%20d");
    EXPECT_EQ(received[0].get_header_value("Authorization"), "Bearer " + token);
    EXPECT_EQ(received[0].get_header_value("Accept"), "application/json");
    EXPECT_NE(received[0].get_header_value("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(received[1].method, "GET");
    EXPECT_FALSE(received[1].has_header("Authorization"));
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
    std::promise<int> ended;
    HTTPRequest last = makeRequest(server.url("/last"), GetParam(), [&](const HTTPResponse& response) {
        // On a thread of the client the call that queued the first request may not even have returned.
        client.reset();
        ended.set_value(response.getStatus());
    });
    HTTPRequest first =
        makeRequest(server.url("/first"), GetParam(), [&](const HTTPResponse&) { called.queueRequest(last); });
    called.queueRequest(first);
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

TEST_P(CurlHTTPClientInBothTypes, RefusesAtOnceWhateverElseWaits) {
    const RawServer silent(RawServer::stayingSilent);
    CurlHTTPClientSettings one = settings();
    one.maxConnections = 1;
    CurlHTTPClient client(one);
    HTTPRequest stalled = makeRequest(silent.url("/"), Type::CLIENT_THREAD);
    client.queueRequest(stalled);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send(client, makeRequest("ftp://127.0.0.1/", GetParam())).getFailureKind(), FailureKind::NOT_ALLOWED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

std::ptrdiff_t countEntries(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Waits for what may end a moment after it was told to.
void expectEntries(const char* folder, std::ptrdiff_t expected) {
    for (int i = 0; i < 2000 && countEntries(folder) != expected; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(countEntries(folder), expected) << folder;
}

TEST_P(CurlHTTPClientInBothTypes, ManyAtOnceShareAFewConnectionsAndLeaveNothing) {
    const RawServer server(Faults::serving({}));
    const auto descriptors = countEntries("/proc/self/fd");
    const auto threads = countEntries("/proc/self/task");
    std::atomic<int> completions = 0;
    {
        CurlHTTPClient client(settings());
        const auto count = [&](const HTTPResponse& response) { completions += response.getBody() == "{}" ? 1 : 0; };
        const std::vector<HTTPRequest> requests(1000, makeRequest(server.url("/"), GetParam(), count));
        EXPECT_EQ(sendAll(client, requests, GetParam()).size(), 1000U);
        EXPECT_EQ(completions, 1000);
        EXPECT_LE(server.mostConnections(), 16U);
    }
    EXPECT_EQ(completions, 1000);
    expectEntries("/proc/self/fd", descriptors);
    expectEntries("/proc/self/task", threads);
}

TEST_P(CurlHTTPClientInBothTypes, CompletionsMayQueueAChainAndABatchAndEndTheirOrvanedm) {
    const RawServer server(Faults::serving({}));
    const auto client = std::make_shared<CurlHTTPClient>(settings());
    auto orvanedm = std::make_unique<Qx::Orvanedm>(client, "");
    orvanedm->setAsync(GetParam() == Type::CLIENT_THREAD);
    std::promise<void> ended;
    std::atomic<int> answers = 0;
    const auto link = Orvane::FolderContentLink::fromContentLink(server.url("/"));
    Qx::Orvanedm::FolderContentsCallback next = [&](bool success, const Qx::JSONNode&) {
        answers += success ? 1 : 0;
        if (answers < 1000) {
            orvanedm->getFolderContents(link, {}, next);
            return;
        }
        orvanedm.reset();
        std::vector<HTTPRequest> batch(10, makeRequest(server.url("/"), GetParam()));
        client->whenAllRequests(
            batch,
            [&](const std::vector<HTTPResponse>& responses) {
                answers += static_cast<int>(responses.size());
                ended.set_value();
            },
            GetParam());
    };
    Qx::Orvanedm(*orvanedm).getFolderContents(link, {}, next);
    ended.get_future().wait();
    EXPECT_EQ(answers, 1010);
}

// A callback may own the last reference to the client, which then ends where the callback is destroyed.
TEST(CurlHTTPClient, MayBeOwnedByItsCallbacks) {
    const RawServer server(Faults::serving({}));
    const auto threads = countEntries("/proc/self/task");
    for (int i = 0; i < 50; ++i) {
        const auto client = std::make_shared<CurlHTTPClient>(settings());
        HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD, [client](const HTTPResponse&) {});
        client->queueRequest(request);
    }
    expectEntries("/proc/self/task", threads);
}

// The thread that runs the first completion has to run those that wait behind it too.
TEST(CurlHTTPClient, MayEndInACompletionWithOthersWaitingForTheThread) {
    const TestServer server(hello);
    CurlHTTPClientSettings single = settings();
    single.deliveryThreads = 1;
    auto client = std::make_unique<CurlHTTPClient>(single);
    std::atomic<int> completions = 0;
    std::promise<void> ended;
    HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD, [&](const HTTPResponse&) {
        if (++completions == 1) {
            std::this_thread::sleep_for(50ms);
            client.reset();
            ended.set_value();
        }
    });
    std::vector<HTTPRequest> batch(4, request);
    client->whenAllRequests(batch, nullptr, Type::CLIENT_THREAD);
    ended.get_future().wait();
    EXPECT_EQ(completions, 4);
}

TEST(CurlHTTPClient, DestroyedWithRequestsInFlightItAnswersEachOnceAndWhatTheyQueue) {
    const RawServer server(RawServer::stayingSilent);
    std::atomic<int> failures = 0;
    const auto count = [&](const HTTPResponse& response) { failures += response.getReason().empty() ? 0 : 1; };
    const auto threads = countEntries("/proc/self/task");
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
    expectEntries("/proc/self/task", threads);
}

TEST(CurlHTTPClient, RefusesWhatIsNoAddressForIt) {
    CurlHTTPClient client(settings());
    for (const char* url : {"", "/versions/v", "file:///etc/hostname", "ftp://127.0.0.1/",
                            "http://user:word@127.0.0.1/", "http://@127.0.0.1/", "http://[::1%25lo]/",
                            "http://service.example/", "http://127.0.0.1.5/", "http://127.0.0.1/\x7F"})
        EXPECT_EQ(send(client, url).getReason().substr(0, 8), "refused:") << url;
    for (const char* name : {"authorization", "Proxy-Authorization", "COOKIE"}) {
        HTTPRequest request = makeRequest("http://service.example/", Type::CALLING_THREAD);
        request.setAuthType(HTTPRequest::AuthType::NONE);
        request.setHeader(name, token);
        const HTTPResponse response = send(client, request);
        EXPECT_EQ(response.getFailureKind(), FailureKind::NOT_ALLOWED) << "a caller's own credentials are no others";
        EXPECT_EQ(response.getReason().find(token), std::string::npos) << response.getReason();
    }
}

TEST(CurlHTTPClient, TakesTheTokenNowhereButToTheOriginsItIsFor) {
    const TestServer server(hello);
    CurlHTTPClientSettings bound = settings();
    bound.tokenOrigins = {"https://service.example/v3", server.url("/orvanedm")};
    CurlHTTPClient client(bound);
    EXPECT_EQ(send(client, server.url("/")).getStatus(), 200);
    for (const std::string& url : {std::string("https://other.example/"), std::string("https://service.example:444/"),
                                   "http://localhost:" + std::to_string(server.port())}) {
        HTTPRequest request = makeRequest(url, Type::CALLING_THREAD);
        EXPECT_EQ(send(client, request).getFailureKind(), FailureKind::NOT_ALLOWED) << url;
    }
    HTTPRequest plain = makeRequest("http://localhost:" + std::to_string(server.port()), Type::CALLING_THREAD);
    plain.setAuthType(HTTPRequest::AuthType::NONE);
    EXPECT_EQ(send(client, plain).getStatus(), 200) << "without it a request may go anywhere";
}

// libcurl keeps the credentials of a request that ends before it composes the next.
TEST(CurlHTTPClient, SendsNoTokenOfTheRequestBefore) {
    const RawServer server(Faults::serving({}));
    for (const char* answer :
         {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 200 OK\r\n\r\nno TLS"}) {
        const RawServer proxy(RawServer::answering(answer));
        setenv("https_proxy", proxy.url("").c_str(), 1);
        CurlHTTPClient client(settings());
        EXPECT_EQ(send(client, "https://service.example/").getStatus(), 0);
        EXPECT_EQ(proxy.received().substr(0, 30), "CONNECT service.example:443 HT") << "it got as far as the proxy";
        HTTPRequest next = makeRequest(server.url("/"), Type::CALLING_THREAD);
        next.setAuthType(HTTPRequest::AuthType::NONE);
        EXPECT_EQ(send(client, next).getStatus(), 200);
        unsetenv("https_proxy");
        EXPECT_EQ((proxy.received() + server.received()).find("uthorization"), std::string::npos) << server.received();
    }
}

TEST(CurlHTTPClient, ShowsNoPasswordOfAProxy) {
    const std::string secret = "s3cret";
    for (const std::string& proxy :
         {"http://user:" + secret + "@127.0.0.1:1", "user:" + secret + "@no-such-host.invalid",
          "://user:" + secret + "@x", "http://user:" + secret + "%40proxy:3128",
          "http://user:" + secret + ":proxy:3128", "socks9://user:" + secret + std::string(300, 'x') + "@127.0.0.1:1",
          "http://" + secret + ":47/11@proxy:3128"}) {
        setenv("https_proxy", proxy.c_str(), 1);
        const HTTPResponse response = send(settings(), "https://service.example/");
        unsetenv("https_proxy");
        EXPECT_EQ(response.getStatus(), 0);
        EXPECT_EQ(response.getReason().find(secret), std::string::npos) << response.getReason();
    }
}

// Answers each request with its path, and once more, or with something else, when nobody asks.
RawServer::Serve answeringTwice(std::string second, bool closes) {
    return [=](const RawServer::Connection& connection) {
        for (std::string request = connection.readRequest(); !request.empty(); request = connection.readRequest()) {
            const std::string path = request.substr(request.find('/'), 2);
            connection.send(Faults::ok + "Content-Length: 2\r\n\r\n" + path);
            std::this_thread::sleep_for(20ms);
            connection.send(second);
            if (closes)
                return;
        }
    };
}

TEST_P(CurlHTTPClientInBothTypes, TakesNothingForAnAnswerThatCameBeforeTheRequest) {
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"another's answer", Faults::ok + "Content-Length: 2\r\n\r\nNO", false},
        {"a farewell", "HTTP/1.1 408 Request Timeout\r\nContent-Length: 2\r\nConnection: close\r\n\r\nNO", true},
        {"a part of one", "HTTP/1.1 ", false}};
    for (const auto& [name, second, closes] : cases) {
        const RawServer server(answeringTwice(second, closes));
        CurlHTTPClient client(settings());
        for (const char* path : {"/1", "/2", "/3"}) {
            EXPECT_EQ(send(client, makeRequest(server.url(path), GetParam())).getBody(), path) << name;
            std::this_thread::sleep_for(100ms);
        }
    }
}

TEST(CurlHTTPClient, SendsAPostNoMoreThanOnce) {
    std::atomic<int> posts = 0;
    const RawServer server([&](const RawServer::Connection& connection) {
        for (std::string request = connection.readRequest(); !request.empty(); request = connection.readRequest()) {
            if (request.starts_with("POST")) {
                ++posts;
                return;
            }
            connection.send(Faults::ok + "Content-Length: 2\r\n\r\n{}");
        }
    });
    CurlHTTPClient client(settings());
    EXPECT_EQ(send(client, server.url("/")).getStatus(), 200);
    HTTPRequest post = makeRequest(server.url("/"), Type::CALLING_THREAD);
    post.setMethod(HTTPRequest::Method::POST);
    EXPECT_EQ(send(client, post).getStatus(), 0);
    EXPECT_EQ(posts, 1);
}

TEST(CurlHTTPClient, RefusesSettingsThatMakeNoSense) {
    for (const auto& spoil : std::initializer_list<void (*)(CurlHTTPClientSettings&)>{
             [](CurlHTTPClientSettings& made) { made.connectTimeout = -1ms; },
             [](CurlHTTPClientSettings& made) { made.requestTimeout = 0ms; },
             [](CurlHTTPClientSettings& made) { made.requestTimeout = 25h; },
             [](CurlHTTPClientSettings& made) { made.stallTimeout = -1s; },
             [](CurlHTTPClientSettings& made) { made.deliveryThreads = SIZE_MAX; },
             [](CurlHTTPClientSettings& made) { made.tokenOrigins = {"service.example"}; }}) {
        CurlHTTPClientSettings spoilt = settings();
        spoil(spoilt);
        EXPECT_THROW(CurlHTTPClient client(spoilt), std::invalid_argument);
    }
}

TEST(CurlHTTPClient, IsNotMadeWithoutDescriptorsToBeWokenBy) {
    FailingCalls::socketpair = true;
    EXPECT_THROW(CurlHTTPClient client(settings()), std::system_error);
    FailingCalls::socketpair = false;
}

// The sets of signals that the client's threads do not take.
std::vector<std::uint64_t> signalsBlockedByItsThreads() {
    std::vector<std::uint64_t> blocked;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::ifstream(task.path() / "comm") >> name;
        std::ifstream status(task.path() / "status");
        for (std::string line; name.starts_with("orvane-") && std::getline(status, line);)
            if (line.starts_with("SigBlk:"))
                blocked.push_back(std::stoull(line.substr(7), nullptr, 16));
    }
    return blocked;
}

TEST(CurlHTTPClient, LeavesSignalsToTheHost) {
    const auto isIn = [](int signal, std::uint64_t set) { return (set >> (signal - 1) & 1) != 0; };
    CurlHTTPClient client(settings());
    const TestServer server(hello);
    HTTPRequest request = makeRequest(server.url("/"), Type::CLIENT_THREAD);
    request.setThreadName("orvane-caller");
    EXPECT_EQ(send(client, request).getStatus(), 200);
    const std::vector<std::uint64_t> blocked = signalsBlockedByItsThreads();
    EXPECT_GE(blocked.size(), 2U) << "the one that transfers, and one that has called a completion";
    for (const std::uint64_t set : blocked) {
        EXPECT_TRUE(isIn(SIGINT, set) && isIn(SIGTERM, set) && isIn(SIGCHLD, set) && isIn(SIGPIPE, set)) << set;
        EXPECT_FALSE(isIn(SIGSEGV, set)) << "a fault of its own is not another's";
    }
    sigset_t own;
    pthread_sigmask(SIG_BLOCK, nullptr, &own);
    EXPECT_EQ(sigismember(&own, SIGTERM), 0) << "the calling thread is as before";
}

TEST(CurlHTTPClient, LeavesItsConnectionsToNoOtherProgram) {
    const RawServer server(Faults::serving({}));
    CurlHTTPClient client(settings());
    EXPECT_EQ(send(client, server.url("/")).getStatus(), 200);
    int connections = 0;
    for (int descriptor = 0; descriptor < 256; ++descriptor) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
            server.url("") != "http://127.0.0.1:" + std::to_string(ntohs(peer.sin_port)))
            continue;
        ++connections;
        EXPECT_EQ(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    }
    EXPECT_EQ(connections, 1);
}

TEST(CurlHTTPClient, InAForkedChildFailsInWordsAndIsLeftToTheParent) {
    const RawServer server(Faults::serving({}));
    auto client = std::make_unique<CurlHTTPClient>(settings());
    EXPECT_EQ(send(*client, server.url("/")).getStatus(), 200);
    const pid_t child = fork();
    if (child == 0) {
        const HTTPResponse response = send(*client, makeRequest(server.url("/"), Type::CLIENT_THREAD));
        client.reset();
        _exit(response.getReason().find("forked") == std::string::npos ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(send(*client, server.url("/")).getStatus(), 200) << "the parent's is as before";
}

// What a server sees of the credentials, and of what else a caller has set.
void echo(const httplib::Request& request, httplib::Response& response) {
    std::string seen;
    for (const char* name : {"Authorization", "Cookie", "X-Api-Key"})
        seen += request.get_header_value(name) + ';';
    response.set_content(seen, "text/plain");
}

TEST(CurlHTTPClient, KeepsWhatIsForOneServerFromOtherHostsAndPorts) {
    std::string there;
    const TestServer other([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/back")
            response.set_redirect(there);
        else
            echo(request, response);
    });
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/there")
            echo(request, response);
        else
            response.set_redirect(request.get_param_value("to"));
    });
    there = server.url("/there");
    CurlHTTPClient client(settings());
    const std::string port = std::to_string(server.port());
    const std::tuple<std::string, const char*, const char*> cases[] = {
        {"/there", "Bearer secret-token;c;k;", "own;c;k;"},
        {"there", "Bearer secret-token;c;k;", "own;c;k;"},
        {other.url("/"), ";;;", ";;;"},
        {"http://localhost:" + std::to_string(other.port()), ";;;", ";;;"},
        {"http://localhost:" + port + "/there", ";;;", ";;;"},
        {other.url("/back"), ";;;", ";;;"},
        {"http://" + token + ".invalid/", "", ""},
        {"file:///etc/hostname", "", ""},
        {"http://user:word@127.0.0.1:" + port + "/there", "", ""}};
    for (const auto& [target, seen, seenOwn] : cases) {
        HTTPRequest request = makeRequest(server.url("/?to=" + target), Type::CALLING_THREAD);
        request.setHeader("Cookie", "c");
        request.setHeader("X-Api-Key", "k");
        const HTTPResponse response = send(client, request);
        EXPECT_EQ(response.getBody(), seen) << target;
        EXPECT_EQ(response.getReason().find(token), std::string::npos) << response.getReason();
        request.setAuthType(HTTPRequest::AuthType::NONE);
        request.setHeader("Authorization", "own");
        EXPECT_EQ(send(client, request).getBody(), seenOwn) << target;
    }
}

TEST(CurlHTTPClient, SendsNothingForThisMachineToAProxy) {
    const TestServer server(hello);
    const RawServer proxy(Faults::serving({}));
    setenv("http_proxy", proxy.url("").c_str(), 1);
    EXPECT_EQ(send(settings(), server.url("/")).getBody(), "hello");
    unsetenv("http_proxy");
    EXPECT_EQ(proxy.received(), "");
}

TEST(CurlHTTPClient, LeavesOutTheBodyOfARedirectAndGetsWhatA303Names) {
    const RawServer server([](const RawServer::Connection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.1 303 See Other\r\nLocation: /b c\r\nContent-Length: 5\r\n\r\nfirst");
        connection.readRequest();
        connection.send(Faults::ok + "Content-Length: 4\r\n\r\nlast");
    });
    HTTPRequest post = makeRequest(server.url("/"), Type::CALLING_THREAD);
    post.setMethod(HTTPRequest::Method::POST);
    CurlHTTPClient client(settings());
    EXPECT_EQ(send(client, post).getBody(), "last");
    EXPECT_NE(server.received().find("GET /b%20c HTTP"), std::string::npos) << server.received();
}

TEST(CurlHTTPClient, FollowsNoRedirectFromElsewhereToThisMachine) {
    const RawServer local(Faults::serving({}));
    const RawServer proxy(
        RawServer::answering("HTTP/1.1 302 Found\r\nLocation: " + local.url("/") + "\r\nContent-Length: 0\r\n\r\n"));
    setenv("http_proxy", proxy.url("").c_str(), 1);
    HTTPRequest request = makeRequest("http://service.example/", Type::CALLING_THREAD);
    request.setAuthType(HTTPRequest::AuthType::NONE);
    CurlHTTPClient client(settings());
    EXPECT_EQ(send(client, request).getReason(), "refused to follow a redirect: it leads to this machine");
    unsetenv("http_proxy");
    EXPECT_EQ(local.received(), "");
}

TEST(CurlHTTPClient, TakesWhatAnInterimResponseSaysForNoMore) {
    const RawServer server(RawServer::answering("HTTP/1.1 103 Early Hints\r\nContent-Encoding: gzip\r\n\r\n" +
                                                Faults::ok + "Content-Length: 2\r\n\r\n{}"));
    EXPECT_EQ(send(settings(), server.url("/")).getBody(), "{}");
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
    EXPECT_EQ(send(client, post).getReason(), "refused to follow a redirect: there are more than 3");
    EXPECT_EQ(methods, "POSTPOSTPOSTPOST");
}

} // namespace
