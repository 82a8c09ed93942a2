/*
 * Tests the console server through real HTTP: a client thread sends the request while the test
 * thread acts as the main thread and runs frames. Results are read from the response, the scratch
 * folders and the captured log. Uploads are queued for the main thread and get their answer only
 * once a frame has run, which Pump takes care of; a test that calls Client directly must run the
 * frames itself where they are needed. Starting with port 0 asks for a free port, so after a
 * restart the port has to be read again before the next request.
 */
#include "ConsoleServerFixture.h"

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/gui/GuiSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Base64.h"
#include "startup/devtools/ConsoleServerRes.h"
#include "startup/devtools/ConsoleServerShared.h"

namespace {

namespace fs = std::filesystem;
using test_support::WriteFile;

// Binary mode keeps line breaks and zero bytes as stored. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ConsoleServerTest : public ConsoleServerFixture {};

TEST_F(ConsoleServerTest, EveryRequestNeedsTheAccessKey) {
    WriteFile(persistent / "a.txt", "private");
    struct Case {
        std::string name;
        std::optional<std::string> key; // none: no key at all
        int status;
    };
    // The key has to match as a whole and in letter case: its first five characters, or the key
    // with one more behind it, are refused.
    const std::vector<Case> cases = {
        {"none", std::nullopt, 401},          {"empty", "", 401},
        {"wrong", "guess", 401},              {"prefix", std::string(KEY).substr(0, 5), 401},
        {"longer", std::string(KEY) + "x", 401}, {"other case", "S3CRET-KEY_42", 401},
        {"right", KEY, 200},
    };
    for (const std::string& target : std::vector<std::string>{"/", "/console/out", "/a.txt", "/download/a.txt"}) {
        for (const Case& c : cases) {
            // Get would add an empty key parameter, so the case without a key calls the client
            // directly.
            auto res = c.key ? Get(target, *c.key) : Pump([&] { return Client().Get(target); });
            ASSERT_TRUE(res) << target << " " << c.name;
            EXPECT_EQ(res->status, c.status) << target << " with key " << c.name;
            if (c.status == 401) {
                // "private" is the content of a.txt, which a refusal must not carry.
                EXPECT_EQ(res->body.find("private"), std::string::npos);
            }
        }
    }
    auto header = Pump([&] { return Client().Get("/a.txt", {{"X-Console-Key", KEY}}); });
    ASSERT_TRUE(header);
    EXPECT_EQ(header->status, 200) << "the key may come as a header";
    EXPECT_EQ(header->body, "private");

    // The key must be checked before the handler runs, or the file would exist despite the 401.
    auto refused = Upload("stored.txt", "x", "guess");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_FALSE(fs::exists(persistent / "stored.txt")) << "a refused request changes nothing";

    ConsoleServer::SetAccessKey("");
    // Neither the former key nor an empty one gets in.
    for (const std::string& key : {std::string(KEY), std::string()}) {
        auto res = Get("/console/out", key);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401) << "with no key configured every request is refused";
    }
    // The key travels in the address of each request, so logging a full request target would write
    // it to the log.
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find(KEY), std::string::npos) << "the key reached the log: " << line;
}

TEST_F(ConsoleServerTest, ServesTheBuiltInFilesUnlessTheFoldersHoldThem) {
    struct Case {
        std::string target;
        std::string type;
        std::string resource;
    };
    // The root path and index.html give the same page.
    const std::vector<Case> cases = {
        {"/", "text/html", Res::INDEX_HTML},
        {"/index.html", "text/html", Res::INDEX_HTML},
        {"/console.css", "text/css", Res::INDEX_CSS},
        {"/favicon.ico", "image/x-icon", Res::INDEX_ICO},
        {"/upload.html", "text/html", Res::UPLOAD_HTML},
    };
    for (const Case& c : cases) {
        auto res = Get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, 200) << c.target;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.target;
        // If the resource does not decode, the fallback text turns that into an ordinary mismatch.
        EXPECT_EQ(res->body, engine::Base64::Decode(c.resource).value_or("not Base64")) << c.target;
    }
    EXPECT_NE(Get("/")->body.find("<title>Console</title>"), std::string::npos);
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one.
    EXPECT_EQ(Get("/favicon.ico")->body.substr(0, 4), std::string("\0\0\1\0", 4)) << "an icon file";
    EXPECT_NE(Get("/upload.html")->body.find("\"filename\""), std::string::npos);

    // The files are written while the server runs and take effect at the next request, so the
    // folders are looked at before the built-in files on each of these requests.
    WriteFile(persistent / "console.css", "persistent css");
    WriteFile(cache / "favicon.ico", "cached icon");
    EXPECT_EQ(Get("/console.css")->body, "persistent css");
    EXPECT_EQ(Get("/favicon.ico")->body, "cached icon");
}

TEST_F(ConsoleServerTest, ServesFilesFromThePersistentAndCacheFolders) {
    // 204807 bytes, seven more than a round 200 KiB, so the last piece of a transfer in blocks is
    // a short one. The pattern repeats after 251 bytes, which does not line up with power-of-two
    // block sizes, so a lost or swapped block changes the content.
    std::string big(200 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) % 251);
    WriteFile(persistent / "a.txt", "persistent a");
    // The name exists in both folders with different contents, which shows that the persistent
    // folder goes first.
    WriteFile(cache / "a.txt", "cached a");
    WriteFile(cache / "b.log", "cached b");
    WriteFile(persistent / "sub" / "c.json", "{}");
    WriteFile(persistent / "d.bin", "raw");
    WriteFile(persistent / "big.png", big);
    struct Case {
        std::string target;
        int status;
        std::string type;
        std::string body;
        std::string disposition;
    };
    // The plain route serves only known extensions, so "/d.bin" is a 404 while "/download/d.bin"
    // works. Downloads have one general content type and a disposition with the file name.
    const std::vector<Case> cases = {
        {"/a.txt", 200, "text/plain", "persistent a", ""},
        {"/download/a.txt", 200, "application/octet-stream", "persistent a", "attachment; filename=a.txt"},
        {"/b.log", 200, "text/plain", "cached b", ""},
        {"/download/b.log", 200, "application/octet-stream", "cached b", "attachment; filename=b.log"},
        {"/sub/c.json", 200, "application/json", "{}", ""},
        {"/download/d.bin", 200, "application/octet-stream", "raw", "attachment; filename=d.bin"},
        {"/big.png", 200, "image/png", big, ""},
        {"/d.bin", 404, "", "", ""},
        {"/missing.txt", 404, "", "", ""},
        {"/download/missing.txt", 404, "", "", ""},
    };
    for (const Case& c : cases) {
        auto res = Get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        // For a 404 only the status is compared.
        if (c.status != 200) continue;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.target;
        // Compared inside EXPECT_TRUE so that a failure prints the size and not the whole content.
        EXPECT_TRUE(res->body == c.body) << c.target << ": " << res->body.size() << " bytes";
        EXPECT_EQ(res->get_header_value("Content-disposition"), c.disposition) << c.target;
    }
}

TEST_F(ConsoleServerTest, RefusesPathsThatLeaveTheirFolder) {
    // Lies in the parent of both served folders, so that reaching it means having left them.
    WriteFile(root / "secret.txt", "outside");
    WriteFile(cache / "inside.txt", "cached");
    const std::string absolute = (root / "secret.txt").string();
    std::string absoluteTarget = "/download/";
    // The client does not encode targets itself, so a blank in the scratch folder's path has to be
    // encoded here.
    for (char c : absolute) absoluteTarget += c == ' ' ? std::string("%20") : std::string(1, c);
    // The climb is tried plainly, with encoded dots, with an encoded slash, by way of a subfolder
    // and as an absolute path. The last target names a file that does exist in the cache folder,
    // but the way there leads out of the persistent folder, so it is a 404 as well.
    for (const std::string& target : std::vector<std::string>{"/download/../secret.txt", "/download/%2e%2e/secret.txt", "/..%2fsecret.txt", "/sub/../../secret.txt",
          "/download/sub/../../secret.txt", absoluteTarget, "/download/../cache/inside.txt"}) {
        auto res = Get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 404) << target;
        EXPECT_EQ(res->body.find("outside"), std::string::npos) << target;
    }
    // A name that names no file inside the folder, such as ".." or an empty one, gets the same 400
    // as a name that climbs out.
    for (const std::string& name : std::vector<std::string>{"../evil.txt", "sub/../../evil.txt", absolute, "..", ""}) {
        auto res = Upload(name, "evil");
        ASSERT_TRUE(res) << name;
        EXPECT_EQ(res->status, 400) << name;
    }
    // The status alone would not show whether something was written before the refusal.
    EXPECT_FALSE(fs::exists(root / "evil.txt"));
    EXPECT_EQ(ReadAll(root / "secret.txt"), "outside");
}

TEST_F(ConsoleServerTest, RoutesIgnoreLetterCaseButNotTheMethod) {
    auto lower = Get("/console/out");
    auto upper = Get("/CONSOLE/OUT");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(upper->status, 200);
    EXPECT_EQ(upper->body, lower->body);
    // A GET route answers HEAD too, here again with other letter case.
    auto head = Pump([&] { return Client().Head(WithKey("/Console/Out")); });
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    auto post = Pump([&] { return Client().Post(WithKey("/console/run?command=help"), "", "text/plain"); });
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404) << "the run route takes GET and HEAD only";
    EXPECT_EQ(Get("/nothing/here")->status, 404);
}

TEST_F(ConsoleServerTest, StoresUploadsAndHandsZipFilesToTheUnzipHook) {
    // The length is given because of the zero byte. The line breaks, the line that looks like a
    // multipart boundary and the byte above ASCII would be damaged if the content were treated as
    // text or split in the wrong place.
    const std::string bytes("PK\0\3\r\n--boundary\r\n\xff", 19);
    const std::string folder = persistent.string();
    struct Case {
        std::string name;
        std::optional<std::string> hookAnswer; // none: no "unzip" hook
        int status;
        std::string body;
        std::string stored; // where the file lands, under the persistent folder
    };
    // A subfolder in the name is created, and line breaks are taken out of it. The zip extension
    // counts in upper case too. Without a hook a zip is just stored and still gets a 200; with
    // one, the answer "FALSE" leads to a 400, though the file stays in the folder.
    const std::vector<Case> cases = {
        {"notes.txt", std::nullopt, 200, "Received successfully: " + folder + "/notes.txt", "notes.txt"},
        {"sub/inner.bin", std::nullopt, 200, "Received successfully: " + folder + "/sub/inner.bin", "sub/inner.bin"},
        {"line\r\nbreak.txt", std::nullopt, 200, "Received successfully: " + folder + "/linebreak.txt",
         "linebreak.txt"},
        {"Pack.ZIP", std::nullopt, 200, "unzip callback not registered", "Pack.ZIP"},
        {"bad.zip", "FALSE", 400, "unzip failed", "bad.zip"},
        {"good.zip", "true", 200, "Received successfully: " + folder + "/good.zip", "good.zip"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> hookCalls;
        if (c.hookAnswer) {
            // The answer is copied into the hook, while the calls are recorded by reference in
            // this round's list.
            ConsoleServer::AddCustomAction("unzip", [&, answer = *c.hookAnswer](const std::string& argument) {
                hookCalls.push_back(argument);
                return answer;
            });
        } else {
            // A null action removes the hook, so this case does not reach one left from another.
            ConsoleServer::AddCustomAction("unzip", nullptr);
        }
        // The log line checked below must come from this upload.
        log.Clear();
        auto res = Upload(c.name, bytes);
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name;
        EXPECT_EQ(res->body, c.body) << c.name;
        EXPECT_TRUE(ReadAll(persistent / c.stored) == bytes) << c.name << ": stored byte for byte";
        if (c.hookAnswer) {
            // Exactly one call, with the stored file and the target folder joined by a comma. For
            // good.zip that is the folder, "/good.zip", a comma and the folder again.
            EXPECT_EQ(hookCalls, std::vector<std::string>{folder + "/" + c.stored + "," + folder}) << c.name;
            // The hook's answer is logged at error level whether it reports success or failure.
            EXPECT_TRUE(log.HasLine(engine::LogType::Error, "--->" + *c.hookAnswer)) << c.name;
        }
    }
    // The last hook refers to a list that ended with its round, so it is removed before further
    // uploads.
    ConsoleServer::AddCustomAction("unzip", nullptr);
    ASSERT_EQ(Upload("notes.txt", "second")->status, 200);
    EXPECT_EQ(ReadAll(persistent / "notes.txt"), "second") << "an upload replaces the file";

    // A plain body is no multipart form, so it is refused even though it names a file, and nothing
    // is stored.
    auto notMultipart = Pump([&] { return Client().Post(WithKey("/upload"), "filename=x.txt", "text/plain"); });
    ASSERT_TRUE(notMultipart);
    EXPECT_EQ(notMultipart->status, 400);
    EXPECT_FALSE(fs::exists(persistent / "x.txt"));
}

TEST_F(ConsoleServerTest, TypedLinesReachTheConsoleWithHistoryAndCompletion) {
    // Run encodes the line twice and the server undoes both, so the "%20" typed in the third line
    // must arrive as these three characters and not as a blank.
    for (const std::string line : {"help", "log 5", "log a%20b c"}) {
        auto res = Run(line);
        ASSERT_TRUE(res) << line;
        EXPECT_EQ(res->status, 200) << line;
        EXPECT_TRUE(res->body.empty()) << line;
    }
    // Accepted but not recorded: "help" is still at index 2 below, behind the two later commands.
    EXPECT_EQ(Run("")->status, 200) << "an empty line is no command";
    struct Case {
        std::string target;
        std::string body;
    };
    // An index that is too large, negative, not a number or absent gives an empty body with status
    // 200. Completion adds a blank after the full command for "he", and returns "lo" and "xyz" as
    // they were sent.
    const std::vector<Case> cases = {
        {"/console/commandHistory?index=0", "log a%20b c"}, // unescaped exactly once more
        {"/console/commandHistory?index=2", "help"},
        {"/console/commandHistory?index=3", ""},
        {"/console/commandHistory?index=60", ""},
        {"/console/commandHistory?index=-1", ""},
        {"/console/commandHistory?index=one", ""},
        {"/console/commandHistory", ""},
        {"/console/complete?command=he", "help "},
        {"/console/complete?command=lo", "lo"},
        {"/console/complete?command=xyz", "xyz"},
    };
    for (const Case& c : cases) {
        auto res = Get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, 200) << c.target;
        EXPECT_EQ(res->body, c.body) << c.target;
    }
    // The output repeats each typed line behind "> ", followed by what the command printed.
    const std::string output = Get("/console/out")->body;
    for (const std::string shown : {"> help", "Commands:", "> log 5", "> log a%20b c", "help : prints commands"})
        EXPECT_NE(output.find(shown), std::string::npos) << shown << " not in\n" << output;
    EXPECT_EQ(Get("/console/out")->get_header_value("Content-Type"), "text/plain");
}

TEST_F(ConsoleServerTest, MainThreadRoutesWaitForTheNextFrame) {
    // Atomic because a hook that ran on the request thread would write it from there while this
    // thread reads it.
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    ConsoleServer::AddCustomAction("unzip", [&](const std::string&) {
        ranOn = std::this_thread::get_id();
        ++calls;
        return std::string("true");
    });
    // Pump would run frames while waiting, and this test needs to hold them back, so it starts the
    // request itself.
    auto answer = std::async(std::launch::async, [&] {
        httplib::MultipartFormDataItems items = {{"filename", "wait.zip", "", ""}, {"file", "z", "z", "application/zip"}};
        return Client().Post(WithKey("/upload"), items);
    });
    // No frame runs until the upload is queued for the main thread; then it waits for one.
    ConsoleServer::Shared& shared = *ConsoleServer::SharedState();
    auto queued = [&] {
        // The request thread adds to the same queue, so looking at it needs the lock.
        std::lock_guard<std::mutex> lock(shared.lockObject);
        return !shared.actions.empty();
    };
    while (!queued()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Without a frame the request stays open and the hook stays uncalled, however long the wait.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(calls.load(), 0);
    // The hook runs inside this step on this thread, so its effects can be checked before the
    // answer is collected.
    rt.Step(1.0f / 60);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(answer.get()->status, 200);
}

TEST_F(ConsoleServerTest, AFailingMainThreadHandlerStillReleasesItsRequest) {
    ConsoleServer::AddCustomAction("unzip", [](const std::string&) -> std::string {
        // Thrown on the main thread, inside the action that the request is waiting for.
        throw std::runtime_error("hook exploded");
    });
    auto failed = Upload("boom.zip", "z");
    ASSERT_TRUE(failed);
    // If the failure did not release the request, the client would wait until its 20-second read
    // timeout and no status would arrive.
    EXPECT_EQ(failed->status, 500);
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "hook exploded"));
    auto next = Get("/console/out");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200) << "the request thread goes on serving";
}

TEST_F(ConsoleServerTest, AFailedActionLeavesTheActionsBehindItForTheNextFrame) {
    std::vector<std::string> ran;
    ConsoleServer::Shared& shared = *ConsoleServer::SharedState();
    // Puts an action straight into the shared queue, without a request, and returns the entry so
    // that its state can be read afterwards.
    auto queue = [&](std::function<void()> action) {
        auto queued = std::make_shared<QueuedAction>();
        queued->action = std::move(action);
        shared.Enqueue(queued);
        return queued;
    };
    auto first = queue([&] { ran.push_back("first"); });
    auto failing = queue([]() { throw std::runtime_error("fails"); });
    auto behind = queue([&] { ran.push_back("behind"); });
    // The failure ends the work of this frame: the first action is done, the second has failed and
    // the third is still queued.
    rt.Step(1.0f / 60);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(first->state.load(), QueuedAction::DONE);
    EXPECT_EQ(failing->state.load(), QueuedAction::FAILED);
    EXPECT_EQ(behind->state.load(), QueuedAction::QUEUED);
    rt.Step(1.0f / 60);
    // The next frame takes up the action left behind and does not repeat the first.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "behind"}));

    int atOnce = 0;
    // On the main thread a blocking call must not be queued, since it would wait for a frame that
    // this same thread has to run.
    ConsoleServer::Invoke([&] { ++atOnce; });
    ConsoleServer::InvokeAsync([&] { ++atOnce; });
    EXPECT_EQ(atOnce, 2) << "on the main thread both run at once";
    EXPECT_TRUE(ConsoleServer::isMainThread());
}

TEST_F(ConsoleServerTest, StartingTwiceKeepsTheServerAndStopEndsIt) {
    // Port 0 would give a new free port if the server were restarted, so an unchanged port shows
    // that the listener was kept.
    server->StartServer(0, false);
    EXPECT_EQ(ConsoleServer::Port(), port);
    EXPECT_EQ(Get("/console/out")->status, 200);
    log.Clear();
    server->Stop();
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "Stop listening at :" + std::to_string(port)));
    EXPECT_FALSE(ConsoleServer::isStarted());
    EXPECT_FALSE(ConsoleServer::isRunning());
    // Called without Pump, since no frame is needed for a connection that fails. The result is
    // then empty and converts to false.
    EXPECT_FALSE(Client().Get(WithKey("/console/out"))) << "nothing listens any more";
    server->StartServer(0, false);
    EXPECT_TRUE(ConsoleServer::isRunning());
    // The new listener may have another port, and Client uses the one kept in the fixture.
    port = ConsoleServer::Port();
    EXPECT_EQ(Get("/console/out")->status, 200);
}

TEST_F(ConsoleServerTest, AMainThreadActionMayStopTheServerThatWaitsForIt) {
    ConsoleServer::AddCustomAction("unzip", [this](const std::string&) {
        // Stops the server from inside the action that its own request is waiting for. If Stop
        // waited for the request thread without releasing that request first, the two would wait
        // for each other.
        server->Stop();
        return std::string("true");
    });
    auto res = Upload("stop.zip", "z");
    ASSERT_TRUE(res);
    // The hook returned "true", yet the request gets 503 and not 200, because the stop came before
    // its action was finished.
    EXPECT_EQ(res->status, 503) << "the stopping listener answers the request it still holds";
    EXPECT_FALSE(ConsoleServer::isStarted());
    EXPECT_FALSE(ConsoleServer::isRunning());
    server->StartServer(0, false);
    port = ConsoleServer::Port();
    EXPECT_EQ(Get("/console/out")->status, 200) << "and it starts again";
}

TEST_F(ConsoleServerTest, TheStatusLabelShowsWhileAListenerExists) {
    rt.Step(1.0f / 60);
    const auto labels = engine::GuiSystem::Current()->CommandsOf(engine::GuiCommandKind::Label);
    // The text is drawn four times: three black copies, and last a white one above them, which
    // gives light letters with a dark edge. The order matters, since later labels cover earlier
    // ones.
    ASSERT_EQ(labels.size(), 4u);
    const std::vector<engine::Rect> at = {{4, 4, 220, 30}, {5, 4, 220, 30}, {4, 5, 220, 30}, {4, 3, 220, 30}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The colon is the full-width character, which an ordinary one would not equal.
        EXPECT_EQ(labels[i].text, "Console Server ：Running");
        EXPECT_EQ(labels[i].rect, at[i]);
        EXPECT_EQ(labels[i].contentColor, i < 3 ? engine::Color::black : engine::Color::white);
    }
    server->Stop();
    rt.Step(1.0f / 60);
    // Labels belong to a single frame, so one more frame after the stop is enough for them to be
    // gone.
    EXPECT_TRUE(engine::GuiSystem::Current()->CommandsOf(engine::GuiCommandKind::Label).empty());
}

TEST_F(ConsoleServerTest, DestroyingTheLiveServerStopsIt) {
    // Destruction takes effect with the frame that follows. After it the fixture's server pointer
    // must not be used, so the test goes on through Instance, as TearDown does.
    engine::Object::Destroy(server->gameObject());
    rt.Step(1.0f / 60);
    EXPECT_FALSE(ConsoleServer::isStarted());
    // With the old server gone, Instance has to provide another one and not return the destroyed
    // object.
    ConsoleServer* next = ConsoleServer::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject()->name, "ConsoleServer");
}

// Stands outside the fixture because that starts a server on a free port, and this case needs one
// that has not been started. It therefore brings its own runtime.
TEST(ConsoleServerStopTest, StoppingANeverStartedServerLogsTheDefaultPort) {
    test_support::LogCapture log;
    engine::Runtime rt;
    ConsoleServer* server = ConsoleServer::Instance();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(ConsoleServer::Instance(), server) << "one per run";
    server->Stop();
    // With no listener there is no actual port to report, so the default is logged, and stopping
    // does no harm to the state checked below.
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "Stop listening at :55055"));
    EXPECT_FALSE(ConsoleServer::isStarted());
    EXPECT_FALSE(ConsoleServer::isRunning());
}

} // namespace
