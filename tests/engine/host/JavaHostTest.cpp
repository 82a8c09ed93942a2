/*
 * Makes calls to static Java methods through JavaHost and checks what the installed host answers.
 * The host is scripted by the test, throws on each call, or is the desktop one that reads its
 * answers from a JSON file in the streaming assets folder. String calls get their answer as the
 * return value; other answers come later as messages to a scene object found by name. Such
 * messages are posted and delivered while the runtime steps, so the tests step frames before they
 * look at the receiver.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/host/DesktopJavaHost.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// The JSON in the desktop test repeats this name, so the two must stay alike.
const std::string BRIDGE = "zn.utils.KXLibraryAndroid";

// Takes the host's answer messages the way the app's root object does.
struct Receiver : Component {
    std::vector<std::string> answers;
    // Returning false leaves a message of another name unhandled. The argument must hold exactly a
    // std::string, or any_cast throws.
    bool OnMessage(const std::string& method, const std::any& argument) override {
        if (method != "Native_Callback") return false;
        answers.push_back(std::any_cast<std::string>(argument));
        return true;
    }
};

class JavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The object's name is the address that messages are sent to. The runtime is a member and
        // so already exists when the object is created.
        receiver = SceneObject::Create("_KXLibrary_")->AddComponent<Receiver>();
        JavaHost::Install(host);
    }
    // Declared before the runtime, so it is built first and destroyed last, and can catch what the
    // runtime logs at both ends.
    test_support::LogCapture log;
    Runtime rt;
    // Kept here as well as in JavaHost, so a test can script the host and read its recorded calls
    // after installing it.
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    Receiver* receiver = nullptr;
};

TEST_F(JavaHostTest, CallWithCallbackIsAnsweredByAMessageFramesLater) {
    // The handler runs for this class, method and action, and gets the host itself so that it can
    // schedule the reply.
    host->OnCall(BRIDGE, "android_callaction_void_callback", 3, [](const JavaCall& call, ScriptableJavaHost& h) {
        h.SendMessageAfterFrames(2, "_KXLibrary_", "Native_Callback",
                                 std::to_string(*call.callbackTag) + "#$#abc#$#" + std::to_string(call.action));
    });
    // The arguments after the method are the action 3, the callback tag 1 and the text; the reply
    // built from them is "1#$#abc#$#3".
    JavaHost::CallStaticVoid(BRIDGE, "android_callaction_void_callback", 3, 1, "Really?");

    auto calls = host->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, BRIDGE);
    EXPECT_EQ(calls[0].action, 3);
    EXPECT_EQ(calls[0].callbackTag, 1);
    EXPECT_EQ(calls[0].text, "Really?");
    EXPECT_FALSE(calls[0].wantsString);

    // A delay of two frames means nothing after the first step and the answer in the second.
    rt.Step(1.0f / 60);
    EXPECT_TRUE(receiver->answers.empty());
    rt.Step(1.0f / 60);
    EXPECT_EQ(receiver->answers, (std::vector<std::string>{"1#$#abc#$#3"}));
}

TEST_F(JavaHostTest, AnswerFromAnotherThreadArrivesOnTheMainThreadNextFrame) {
    // Waiting until the other thread is done makes the next check meaningful: the message has been
    // sent by then and is still held back for the main thread.
    host->SendMessageFromThread("_KXLibrary_", "Native_Callback", "0#$#crosspromote#$#119").wait();
    EXPECT_TRUE(receiver->answers.empty());
    rt.Step(1.0f / 60);
    EXPECT_EQ(receiver->answers, (std::vector<std::string>{"0#$#crosspromote#$#119"}));
}

TEST_F(JavaHostTest, MessagesGoOnlyToActiveObjectsAndMissingOnesAreLogged) {
    JavaHost::SendMessage("_KXLibrary_", "Native_Callback", "now");
    EXPECT_TRUE(receiver->answers.empty()); // posted, not delivered inside the call
    rt.Step(1.0f / 60);
    EXPECT_EQ(receiver->answers.size(), 1u);

    receiver->gameObject()->SetActive(false);
    // Both messages are lost, so the count stays at one. The missing object leaves a warning with
    // its name, and neither case counts as an error.
    JavaHost::SendMessage("_KXLibrary_", "Native_Callback", "while inactive");
    JavaHost::SendMessage("Nobody", "Native_Callback", "lost");
    rt.Step(1.0f / 60);
    EXPECT_EQ(receiver->answers.size(), 1u);
    EXPECT_TRUE(log.Has(LogType::Warning, "Nobody"));
    for (auto& m : log.Messages()) EXPECT_NE(m.type, LogType::Error) << m.text;
}

TEST_F(JavaHostTest, StringCallsAnswerAsTold) {
    // The general answer is registered first, yet the answers for single actions win over it; 52
    // has none of its own and falls back to "N".
    host->Answer(BRIDGE, "android_callaction_retstring", ScriptableJavaHost::ANY_ACTION, "N");
    host->Answer(BRIDGE, "android_callaction_retstring", 126, "GOOGLE_PLAY");
    // A function can work out the answer from the call: the text "1.2" comes back as "v1.2".
    host->Answer(BRIDGE, "android_callaction_retstring", 18,
                 [](const JavaCall& call) { return std::optional<std::string>("v" + call.text); });
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 126, ""), "GOOGLE_PLAY");
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 18, "1.2"), "v1.2");
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 52, ""), "N");
    EXPECT_EQ(JavaHost::CallStatic("com.tavro.jni.ChannelUtils", "android_call_action_return_string", 1101, ""), "");
    // Without a default answer an unscripted call returns nullopt, which a caller can tell apart
    // from an empty string.
    host->defaultAnswer.reset();
    EXPECT_EQ(JavaHost::CallStatic("com.tavro.jni.ChannelUtils", "android_call_action_return_string", 1101, ""),
              std::nullopt);
    // Only the three calls to this method count; the two to the other class used another method
    // name.
    EXPECT_EQ(host->CallsTo("android_callaction_retstring").size(), 3u);
    EXPECT_TRUE(host->CallsTo("android_callaction_retstring")[0].wantsString);
}

// Both kinds of call throw, so the test can show that JavaHost lets no exception through to its
// caller.
struct BrokenHost : IJavaHost {
    void CallVoid(const JavaCall&) override { throw std::runtime_error("no such class"); }
    std::optional<std::string> CallString(const JavaCall&) override { throw std::runtime_error("no such class"); }
};

TEST_F(JavaHostTest, AFailingHostIsLoggedAndAnswersNothing) {
    JavaHost::Install(std::make_shared<BrokenHost>());
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 1, ""), std::nullopt);
    JavaHost::CallStaticVoid(BRIDGE, "android_callaction_void", 1, "");
    EXPECT_TRUE(log.Has(LogType::Exception, "no such class"));
}

// Owns a new folder for as long as the object lives and deletes it with its contents afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-host-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, which is why it needs a
        // writable string. If it fails, the path stays empty.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, as suits a destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

RuntimeOptions ShippedIn(const std::filesystem::path& folder) {
    RuntimeOptions o;
    o.app.streamingAssetsPath = folder;
    return o;
}

TEST(DesktopJavaHostTest, AnswersFromTheShippedFileAndLogsVoidCalls) {
    test_support::LogCapture log;
    TempFolder folder;
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the runtime starts.
    std::ofstream(folder.Path() / JavaHost::ANSWERS_FILE)
        << R"({"zn.utils.KXLibraryAndroid": {"android_callaction_retstring": {"11": "Y", "35": "GOOGLE_PLAY", "64": 1}}})";
    // Declared after the folder, so the runtime is gone before the folder is deleted. No host is
    // installed here: the runtime brings the desktop one itself.
    Runtime rt(ShippedIn(folder.Path()));
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 11, ""), "Y");
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 35, ""), "GOOGLE_PLAY");
    // The file holds the number 1, and the answer is its text.
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 64, ""), "1");
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 36, ""), "");
    EXPECT_EQ(JavaHost::CallStatic("com.tavro.jni.ChannelUtils", "android_call_action_return_string", 1104, ""), "");

    JavaHost::CallStaticVoid(BRIDGE, "android_callaction_void", 12, "banner");
    EXPECT_TRUE(log.Has(LogType::Log, "zn.utils.KXLibraryAndroid.android_callaction_void(12, \"banner\")"));
}

TEST(DesktopJavaHostTest, WithoutOrWithABrokenFileEveryStringCallAnswersEmpty) {
    test_support::LogCapture log;
    {
        // The inner block ends this runtime before the next one is created.
        Runtime rt; // no shipped folder at all
        EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 11, ""), "");
    }
    TempFolder folder;
    std::ofstream(folder.Path() / JavaHost::ANSWERS_FILE) << "{ not json";
    // A broken file does not stop the runtime from starting; it leaves a warning and no answers.
    Runtime rt(ShippedIn(folder.Path()));
    EXPECT_EQ(JavaHost::CallStatic(BRIDGE, "android_callaction_retstring", 11, ""), "");
    EXPECT_TRUE(log.Has(LogType::Warning, "not valid JSON"));

    DesktopJavaHost host;
    std::string error;
    // Valid JSON is not enough: the top level must be an object.
    EXPECT_FALSE(host.LoadAnswers("[1, 2]", &error));
    EXPECT_TRUE(host.LoadAnswers(R"({"A": {"m": {"*": "any", "2": "two"}}})", &error));
    // The fields are given by position: class, method, action, no callback tag, text, and whether
    // a string is wanted. The entry "2" wins over "*", which answers for 9 below.
    EXPECT_EQ(host.CallString({"A", "m", 2, std::nullopt, "", true}), "two");
    EXPECT_EQ(host.CallString({"A", "m", 9, std::nullopt, "", true}), "any");
}

} // namespace
