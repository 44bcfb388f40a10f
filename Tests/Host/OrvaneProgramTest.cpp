// Runs the program as a user does.

#include "Host/LocalService/LocalService.h"
#include "Host/ProcessState.h"
#include "Tests/Support/Faults.h"
#include "Tests/Support/Json.h"
#include "Tests/Support/RawServer.h"
#include "Tests/Support/TestServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitStatus;
    std::string output;
    std::string error;
};

std::string takeFile(const std::string& path) {
    std::ifstream file(path);
    std::string text{std::istreambuf_iterator<char>(file), {}};
    std::remove(path.c_str());
    return text;
}

// Runs `orvane` with the arguments, which the shell reads. "$ORVANE" stands for the program where a case
// needs more.
Outcome run(const std::string& arguments, const std::string& token = "") {
    const std::string base = testing::TempDir() + "orvane-run-" + std::to_string(getpid());
    const bool isScript = arguments.find("$ORVANE") != std::string::npos;
    const std::string command = "ORVANE=" ORVANE_PROGRAM "; export ORVANE_TOKEN='" + token + "'; { " +
                                (isScript ? arguments : "\"$ORVANE\" " + arguments) + "; } >" + base + ".out 2>" +
                                base + ".err";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), takeFile(base + ".out"), takeFile(base + ".err")};
}

void expectFailure(const Outcome& result, int exitStatus, const std::string& part) {
    EXPECT_EQ(result.exitStatus, exitStatus) << result.error;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error.substr(0, 8), "orvane: ");
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
    EXPECT_NE(result.error.find(part), std::string::npos) << result.error;
}

const std::string version = "'urn:vrnk.dorlqa:fs.file:gearbox-asm?version=7'";
const std::string folder = "urn:vrnk.dorlqa:fs.folder:";

TEST(OrvaneProgram, ShowsTheSampleAlikeInBothExecutionTypes) {
    for (const std::string& command : {"folder " + folder + "gearbox", "assembly " + version, "access " + version}) {
        const Outcome sync = run(command);
        EXPECT_EQ(sync.exitStatus, 0) << sync.error;
        EXPECT_NE(sync.output.find("Planetengetriebe PG-80.asm"), std::string::npos) << sync.output;
        EXPECT_EQ(run(command + " --async").output, sync.output);
    }
}

TEST(OrvaneProgram, AssemblyTellsAllThatTheDocumentAnswers) {
    const Outcome result = run("assembly " + version + " --json --workflow 'w \xC3\xA9'");
    const Qx::JSONNode report = json(result.output);
    const std::pair<const char*, std::size_t> sizes[] = {
        {"directReferences", 13}, {"allFiles", 26},    {"projectDetails", 4}, {"archived", 2},   {"inactive", 1},
        {"deleted", 1},           {"accessDenied", 3}, {"memberships", 3},    {"usageEvents", 8}};
    for (const auto& [key, size] : sizes) {
        const Qx::JSONNode list(report[key]);
        EXPECT_EQ(static_cast<std::size_t>(std::distance(list.begin(), list.end())), size) << key;
    }
    EXPECT_EQ(report["inaccessibleProjects"].asHString(""), "2");
    EXPECT_EQ(report["restrictedProjects"].asHString(""), "1");
    EXPECT_NE(result.output.find("{\"event\":\"FullAssembly\",\"property\":\"Workflow\",\"value\":\"w \xC3\xA9\"}"),
              std::string::npos);
}

TEST(OrvaneProgram, TellsWhatItIsAndWhatItTakes) {
    EXPECT_NE(run("--help").output.find("assembly"), std::string::npos);
    EXPECT_NE(run("serve --help").output.find("--port"), std::string::npos);
    EXPECT_EQ(run("--version").output.substr(0, 10), "orvane 10.");
}

TEST(OrvaneProgram, SendsSeveralFoldersAsOneBatchAndReportsEach) {
    const Outcome result = run("folder --json " + folder + "gearbox " + folder + "seals " + folder + "gears");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2);
    EXPECT_LT(result.output.find(":gearbox\""), result.output.find(":gears\""));
    EXPECT_EQ(result.error, "orvane: you may not see " + folder + "seals (403); ask its owner for access\n");
}

TEST(OrvaneProgram, TakesLinksAndKeepsTheOrderOfTheQuery) {
    std::string target;
    const TestServer server([&](const httplib::Request& request, httplib::Response& response) {
        target = request.target;
        response.set_content(R"({"something":"else"})", "application/json");
    });
    const Outcome result = run("folder --service " + server.url("") + " '" + server.url("/orvanedm/\xC3\xBC/content") +
                                   "' --query z=1 --query a=' ' --query z=2",
                               "t");
    EXPECT_EQ(target, "/orvanedm/%C3%BC/content?z=1&a=%20&z=2");
    EXPECT_NE(result.output.find(R"({"something":"else"})"), std::string::npos) << "an answer of another form as it is";
}

TEST(OrvaneProgram, SaysInOneLineWhatFailedAndWhatToDo) {
    const OrvaneHost::LocalService service(OrvaneHost::ServiceData::sample(), "right", 0);
    const std::string there = " --service " + service.baseUri();
    EXPECT_EQ(run("assembly " + version + there, "right").exitStatus, 0);
    expectFailure(run("assembly " + version + there, "wr0ng"), 1, "set ORVANE_TOKEN");
    EXPECT_EQ(run("assembly " + version + there, "wr0ng").error.find("wr0ng"), std::string::npos);
    expectFailure(run("assembly " + version + there), 1, "there is no token");
    expectFailure(run("access v --token-file /none" + there), 1, "check --token-file");
    expectFailure(run("assembly unknown" + there, "right"), 1, "check the URN");
    expectFailure(run("folder u --service http://127.0.0.1:1", "t"), 1, "that the service runs");
    expectFailure(run("folder u --service https://no-such-host.invalid", "t"), 1, "check --service");
    expectFailure(run("folder u --service http://service.example", "t"), 1, "use an https address");
    expectFailure(run("folder u --service nonsense", "t"), 1, "is no valid http or https address");
    const TestServer html([](const httplib::Request& request, httplib::Response& response) {
        response.status = request.path == "/failing/folders/u/content" ? 503 : 200;
        response.set_content("<html>" + std::string(std::size_t{2} << 20, ' '), "text/html");
    });
    expectFailure(run("folder u --service " + html.url("/orvanedm"), "t"), 1, "is not JSON");
    expectFailure(run("folder u --service " + html.url("/failing"), "t"), 1, "status 503");
    const RawServer silent(RawServer::stayingSilent);
    expectFailure(run("access v --timeout 1 --service " + silent.url(""), "t"), 1,
                  "wait longer with --timeout (now 1 s)");
    expectFailure(run("folder u --max-size 1 --service " + html.url(""), "t"), 1, "--max-size (now 1 MiB)");
    const RawServer broken(RawServer::answering("HTTP/1.1 200 OK\r\nno header\r\n\r\n"));
    expectFailure(run("folder u --service " + broken.url(""), "t"), 1, "no proper answer");
    const RawServer plain(Faults::sending("HTTP/1.1 400 Bad Request\r\n\r\n"));
    expectFailure(run("folder u --service https" + plain.url("").substr(4), "t"), 1, "which certificates it trusts");
    for (const char* arguments :
         {"", "fetch", "folder", "assembly a b", "folder u --query x", "folder u --query =x", "folder u --timeout 0",
          "access v --max-size 0", "serve --port 65536", "folder u --token t"})
        expectFailure(run(arguments), 2, "; see orvane --help");
}

TEST(OrvaneProgram, SendsTheTokenToTheServiceAloneAndShowsNoPassword) {
    const RawServer other(RawServer::answering("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"));
    const std::string link = other.url("/orvanedm/folders/u/content");
    for (const char* service : {"", " --service https://service.example", " --service http://localhost"})
        expectFailure(run("folder " + link + service, "t"), 1, "name that host with --service");
    EXPECT_EQ(other.received(), "");
    EXPECT_EQ(run("folder " + link + " --service " + other.url(""), "t").exitStatus, 0) << "on purpose";
    const std::string path = "@service.example/orvanedm/folders/u/content";
    for (const std::string& command :
         {"folder http://user:s3cret" + path, "folder 'http://user:s3/c ret" + path + '\'',
          "folder 'http://user:47/s3cret" + path + '\'', "folder https:user:s3cret" + path,
          std::string("folder 'https://user:s3/c ret@service.example/elsewhere'"),
          std::string("folder u --service https://user:s3cret@service.example"),
          std::string("folder u --service user:s3cret@service.example"),
          std::string("folder u --service 'https://user:s3cret%40service.example'"),
          std::string("folder u --token-file s3cret"),
          std::string(
              "https_proxy=http://user:s3cret@127.0.0.1:1 $ORVANE folder u --service https://service.example")}) {
        const Outcome result = run(command, command.find("--token-file") == std::string::npos ? "t" : "");
        expectFailure(result, 1, "check");
        EXPECT_EQ(result.error.find("s3"), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find("ret"), std::string::npos) << result.error;
    }
    expectFailure(run("assembly v --token=s3cret"), 2, "there is no option --token here");
}

TEST(OrvaneProgram, NoticesThatItsOutputCanNotBeWritten) {
    expectFailure(run("assembly " + version + " >/dev/full"), 1, "No space left on device");
    const Outcome closed = run("{ { sleep 0.2; $ORVANE folder " + folder + "gears; echo $? >&3; } | true; } 3>&1");
    EXPECT_EQ(closed.output, "1\n");
    EXPECT_NE(closed.error.find("Broken pipe"), std::string::npos) << closed.error;
}

TEST(OrvaneProgram, ServesUntilInterruptedAndLeavesNoCore) {
    const std::string base = testing::TempDir() + "orvane-serve-" + std::to_string(getpid());
    const Outcome result =
        run("$ORVANE serve >" + base + " & until grep -q Interrupt " + base +
                "; do sleep 0.05; done; grep 'core file' /proc/$!/limits; kill $!; wait $!; status=$?; cat " + base +
                "; rm " + base + "; exit $status",
            "s3cret");
    EXPECT_EQ(result.exitStatus, 0) << result.error;
    EXPECT_NE(result.output.find("Serving at http://127.0.0.1:"), std::string::npos);
    EXPECT_EQ(result.output.find("s3cret"), std::string::npos);
    std::istringstream limits(result.output.substr(result.output.find("size") + 4));
    std::string soft;
    EXPECT_EQ((limits >> soft, soft), "0") << result.output;
    expectFailure(run("serve --data /none"), 1, "no file *.json");
}

TEST(OrvaneProgram, KeepsItsMemoryFromTheUsersOtherPrograms) {
    const pid_t child = fork();
    if (child == 0) {
        OrvaneHost::keepMemoryPrivate();
        _exit(prctl(PR_GET_DUMPABLE));
    }
    int status = 1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
}

} // namespace
