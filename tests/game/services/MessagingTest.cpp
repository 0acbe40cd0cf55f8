/*
 * Runs FirebaseManager against a simulated messaging service, and AnalyticsSink against real files
 * in the temp directory. The manager tests share one order: install a service through Use, hand it
 * messages, create the component, advance the host's clock, then compare the captured log with
 * what the service recorded. The messages go in before the manager exists, so those tests also
 * cover messages that arrive before start-up. The sink tests need neither host nor service and
 * look at return values, log lines and file contents.
 */
#include "game/services/FirebaseManager.h"

#include <filesystem>
#include <fstream>

#include <fcntl.h>      // Required for: open()
#include <sys/stat.h>   // Required for: mkfifo()
#include <unistd.h>     // Required for: close()

#include <gtest/gtest.h>

#include "engine/core/HeadlessHost.h"
#include "engine/platform/Log.h"
#include "engine/sdk/AnalyticsSink.h"
#include "engine/sdk/MessagingSimulated.h"

using namespace velmoro;

namespace {

class MessagingTest : public ::testing::Test {
protected:
    // Has to run before a test touches service, which is null until then. The flag decides whether
    // the dependency check will succeed.
    void Use(bool available) {
        service = std::make_shared<SimulatedMessaging>(MessagingSettings{available, 0.1f, 0.3f, {}, 1u << 20}, 3);
        MessagingSdk::Install(service);
    }
    // The service is installed through a static call, so it would otherwise stay in place after
    // the fixture is gone. This runs while host and log still exist.
    void TearDown() override { MessagingSdk::Install(nullptr); }

    // Members are destroyed in reverse order, so the service reference and the log capture go
    // before the host.
    HeadlessHost host{4};
    LogCapture log;
    std::shared_ptr<SimulatedMessaging> service;
};

// Splits a file at its newlines, which are not kept. A missing file gives an empty list just like
// an empty one, so a size check covers both.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(MessagingTest, ReadyServiceLogsTheTestEventAndNotificationsButNeverTheToken) {
    Use(true);
    service->DeliverMessage({"console", PushNotification{"Hi", "Come back"}, nlohmann::json::object()});
    service->DeliverMessage({"console", std::nullopt, {{"gift", "gems"}}});   // data only
    auto manager = GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    host.Advance(1.0);

    EXPECT_TRUE(manager->app());
    EXPECT_TRUE(service->answeredOnWorker());
    ASSERT_FALSE(service->events().empty());
    EXPECT_EQ(service->events().front().name, "Analytics test");
    EXPECT_EQ(log.Count("Firebase Initialized"), 1);
    EXPECT_EQ(log.Count("[FIREBASE] Received Registration Token"), 1);
    // One line for the message with a notification, none for the data-only one
    EXPECT_EQ(log.Count("[FIREBASE] From: "), 1);
    EXPECT_TRUE(log.Contains("[FIREBASE] From: console, Title: Hi, Text: Come back"));

    // An empty token would be found at position 0 of any line and make the loop below fail for the
    // wrong reason, so the test stops here first.
    const std::string token = service->token();
    ASSERT_FALSE(token.empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;

    // A copy in a later scene leaves the first one alone and asks nothing more
    auto copy = GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    host.Advance(0.5);
    // The reference to the copy tests false while Instance() still holds, and the count of 1 shows
    // that start-up did not run a second time.
    EXPECT_FALSE(copy);
    EXPECT_TRUE(FirebaseManager::Instance());
    EXPECT_EQ(log.Count("Firebase Initialized"), 1);
}

TEST_F(MessagingTest, APushMessageCannotForgeALogLine) {
    Use(true);
    // Sender, title and body all carry line breaks, so escaping just one of the fields is not
    // enough to pass.
    service->DeliverMessage({"con\nsole", PushNotification{"Sale\n[E] forged", "Body\r\n[I] also"}, nlohmann::json::object()});
    GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    host.Advance(1.0);
    // The doubled backslashes stand for a literal backslash and letter in the log. Text such as
    // "[E] forged" stays as it is; what matters is that it cannot start a line of its own.
    EXPECT_TRUE(log.Contains("[FIREBASE] From: con\\nsole, Title: Sale\\n[E] forged, Text: Body\\r\\n[I] also"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos) << line.text;
}

TEST_F(MessagingTest, AFailedDependencyCheckLeavesTheServiceIdle) {
    Use(false);
    service->DeliverMessage({"console", PushNotification{"Hi", "There"}, nlohmann::json::object()});
    auto manager = GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    host.Advance(1.0);
    // Sent after the failed check has had a second to finish, so it meets a service already known
    // to be unusable and is counted as dropped.
    Analytics::Log("stage_start", {{"stage", 1}});
    host.Advance(1.0);
    EXPECT_TRUE(log.Contains("[FIREBASE] Could not resolve all dependecies: UnavailableOther"));
    EXPECT_FALSE(manager->app());
    EXPECT_TRUE(service->events().empty());
    EXPECT_EQ(service->droppedEvents(), 1);   // the game's: the manager logs nothing on failure
    EXPECT_FALSE(log.Contains("Firebase Initialized"));
    EXPECT_FALSE(log.Contains("[FIREBASE] From:"));
    EXPECT_TRUE(service->token().empty());
}

// Anything but a regular file is refused at once with one line: a FIFO nobody reads, one somebody
// reads (it would still block once full), a device
TEST(AnalyticsSink, RefusesWhatIsNotARegularFileWithoutWaiting) {
    const auto dir = std::filesystem::temp_directory_path() / "velmoro-analytics-fifo";
    // Leftovers of an interrupted run have to go first, because mkfifo fails on a path that
    // already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "analytics.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Without O_NONBLOCK this open would itself wait for a writer. Holding the read end means that
    // opening the FIFO for writing could succeed, so the sink has to refuse it by its file type.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    for (const auto& file : {fifo, std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(file.string());
        LogCapture log;
        AnalyticsSink sink(file);
        EXPECT_FALSE(sink.Write(1, "stage_start", {{"stage", 1}}));
        // The second write is refused as well, yet the log count below stays at 1: the refusal is
        // reported once per sink, not once per event.
        EXPECT_FALSE(sink.Write(2, "stage_end", {{"stage", 1}}));
        EXPECT_EQ(log.Count("is not a regular file; events are dropped"), 1);
    }
    ::close(reader);
    // With the reader closed, a plain blocking open for writing would hang the test here.
    LogCapture log;
    AnalyticsSink unread(fifo);
    EXPECT_FALSE(unread.Write(1, "stage_start", {{"stage", 1}}));
    EXPECT_EQ(log.Errors(), 1);
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsSink, WritesOneOrderedJsonLinePerEventAndRotatesAtItsLimit) {
    const auto dir = std::filesystem::temp_directory_path() / "velmoro-analytics-test";
    std::filesystem::remove_all(dir);
    // The directory was removed and is not created again, so the first successful Write also shows
    // that the sink makes it.
    const auto file = dir / "analytics.jsonl";
    {
        AnalyticsSink sink(file, 200);
        // Time is rounded to three decimals, 1.23456 to 1.235, and the parameters come out sorted
        // by key, level before stage, whatever order they were given in.
        ASSERT_TRUE(sink.Write(1.23456, "stage_start", {{"stage", 2}, {"level", 1}}));
        // Flushed at once: a reader sees it before the sink goes
        EXPECT_EQ(Lines(file), std::vector<std::string>{R"({"t":1.235,"name":"stage_start","params":{"level":1,"stage":2}})"});
        ASSERT_TRUE(sink.Write(2, "Analytics test", nlohmann::json::object()));
        ASSERT_TRUE(sink.Write(3, "ad_shown", {{"format", "interstitial"}}));
        ASSERT_TRUE(sink.Write(4, "pack_opened", {}));
    }
    // Past 200 bytes the old lines moved aside, nothing lost, every line a JSON object
    auto current = Lines(file);
    auto old = Lines(dir / "analytics.jsonl.1");
    EXPECT_EQ(current.size() + old.size(), 4u);
    EXPECT_FALSE(old.empty());
    EXPECT_LE(std::filesystem::file_size(file), 200u);
    // With exceptions turned off, a malformed line parses to a discarded value that is not an
    // object, so it fails this check instead of throwing.
    for (const auto& line : current) EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;

    // A second run appends to what is there
    { AnalyticsSink(file, 1u << 20).Write(5, "stage_end", {{"level", 3}}); }
    // The limit of the second run is far above the file's size, so nothing rotates and the count
    // grows by exactly one.
    EXPECT_EQ(Lines(file).size(), current.size() + 1);
    std::filesystem::remove_all(dir);
}
