/*
 * Checks a state machine in which NextState() files a request by name and a later Update() carries
 * it out, calling the old state's exit and the new state's enter. The fixture's three states write
 * each callback to `log`, and the cases compare that log with the expected order. An Update() that
 * changes state does not also run the update callback. The exception is a request for "None",
 * which leaves the current state at once. The last test covers the machine's typed parameter
 * store, which works without a state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/LiteSM.h"

using engine::Vector3;

namespace {

// A machine with the states A, B and C, each noting its enters (with the state it came from), updates (with
// its time and count) and exits; hooks let a case act from inside a callback.
class LiteSMTest : public ::testing::Test {
public:
    LiteSMTest() {
        for (const char* name : {"A", "B", "C"}) {
            sm.Add(
                name,
                [this](LiteState* s) {
                    // The line is logged before the hook runs, so anything the hook sets off
                    // appears after it.
                    log.push_back("enter " + s->Name + " from " + s->LastState);
                    if (onEnter) onEnter(s);
                },
                [this](LiteState* s) {
                    // A stream prints 0.25f as "0.25" and 0.1f as "0.1", where std::to_string
                    // would pad to six decimals and spoil the expected texts.
                    std::ostringstream o;
                    o << "update " << s->Name << " " << s->TickTime << " " << s->LoopTimes;
                    log.push_back(o.str());
                },
                [this](LiteState* s) {
                    log.push_back("exit " + s->Name);
                    if (onExit) onExit(s);
                });
        }
    }
    // Lower-case "none" means that CurState() is null; it is not the machine's own name "None".
    std::string Current() const { return sm.CurState() ? sm.CurState()->Name : "none"; }

    LiteSM sm;
    std::vector<std::string> log;
    std::function<void(LiteState*)> onEnter, onExit;
};

TEST_F(LiteSMTest, RequestsAndUpdatesRunInTheirOrder) {
    struct Case {
        const char* name;
        // Takes the fixture by its base type, which is why its members are public: a test class
        // derived from it could not reach protected ones through a LiteSMTest&.
        std::function<void(LiteSMTest&)> run;
        std::vector<std::string> log;
        const char* current;
    };
    const Case cases[] = {
        {"entering makes no update; the next gives delta and one loop",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             // Enters A, and its 0.5 is not added to A's time: the next two updates report 0.25
             // and 0.5.
             t.sm.Update(0.5f);
             t.sm.Update(0.25f);
             t.sm.Update(0.25f);
         },
         {"enter A from None", "update A 0.25 1", "update A 0.5 2"}, "A"},
        {"a change exits, then enters; the count starts again",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.Update(0.1f);
             t.sm.Update(0.1f);
             t.sm.NextState("B");
             t.sm.Update(0.1f);
             t.sm.Update(0.5f);
         },
         {"enter A from None", "update A 0.1 1", "exit A", "enter B from A", "update B 0.5 1"}, "B"},
        {"a request made in an exit callback is lost",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.Update(0);
             // Runs inside the update that switches to B. Had the request for C survived, the
             // final Update(1) would have left B instead of updating it.
             t.onExit = [&t](LiteState*) { t.sm.NextState("C"); };
             t.sm.NextState("B");
             t.sm.Update(0);
             t.onExit = nullptr;
             t.sm.Update(1);
         },
         {"enter A from None", "exit A", "enter B from A", "update B 1 1"}, "B"},
        {"a request made in an enter callback is taken on the next update",
         [](LiteSMTest& t) {
             t.onEnter = [&t](LiteState* s) {
                 if (s->Name == "A") t.sm.NextState("C");
             };
             t.sm.NextState("A");
             t.sm.Update(0);
             // The pending change takes the place of A's update, so the log holds no "update A".
             t.sm.Update(0);
         },
         {"enter A from None", "exit A", "enter C from A"}, "C"},
        {"the current name cancels a pending change",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.Update(0);
             t.sm.NextState("B");
             t.sm.NextState("A");
             EXPECT_EQ(t.sm.NextState(), "None");
             t.sm.Update(2);
         },
         {"enter A from None", "update A 2 1"}, "A"},
        {"None exits at once",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.Update(0);
             t.sm.NextState("None");
             // Checked before any Update(): the exit has already happened. The Update(1) that
             // follows finds no state and logs nothing.
             EXPECT_EQ(t.sm.CurState(), nullptr);
             t.sm.Update(1);
         },
         {"enter A from None", "exit A"}, "none"},
        {"the lock refuses requests but not a pending change",
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.StateLocked = true;
             // A was requested before the lock, so it is still entered. The later requests are
             // dropped, even "None", which otherwise acts at once.
             t.sm.Update(0);
             t.sm.NextState("B");
             t.sm.NextState("None");
             t.sm.Update(1);
         },
         {"enter A from None", "update A 1 1"}, "A"},
        {"Clear calls no exit and keeps the pending name", // last: the states are gone after it
         [](LiteSMTest& t) {
             t.sm.NextState("A");
             t.sm.Update(0);
             t.sm.NextState("B");
             t.sm.Clear();
             EXPECT_EQ(t.sm.NextState(), "B");
             EXPECT_THROW(t.sm.Update(1), std::out_of_range); // "B" went with the rest
         },
         {"enter A from None"}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one machine, so each must start without a state. The hooks go first, or
        // the exit forced here would run the last case's hook. The lock goes before the request,
        // since a locked machine refuses "None" too. The log is cleared last to drop that exit's
        // line.
        onEnter = onExit = nullptr;
        sm.StateLocked = false;
        sm.NextState("None");
        log.clear();
        c.run(*this);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(Current(), c.current);
    }
}

TEST_F(LiteSMTest, ErrorsChangeNothing) {
    sm.NextState("A");
    sm.Update(0);
    // The name is not checked when requested; the lookup fails in Update(), before A's exit. A
    // therefore stays current, the request stays pending, and the failed update does not count as
    // a loop.
    sm.NextState("Missing");
    EXPECT_THROW(sm.Update(1), std::out_of_range);
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(sm.NextState(), "Missing");
    EXPECT_EQ(sm.CurState()->LoopTimes, 0);

    LiteState* first = sm.CurState();
    // Both forms of Add refuse a name already in use. Leaving A and coming back makes the machine
    // find it by name again, and comparing with `first` shows that the original state was kept.
    EXPECT_THROW(sm.Add("A", std::make_shared<LiteState>()), std::invalid_argument);
    EXPECT_THROW(sm.Add("A", nullptr, nullptr, nullptr), std::invalid_argument);
    sm.NextState("B");
    sm.Update(0);
    sm.NextState("A");
    sm.Update(0);
    EXPECT_EQ(sm.CurState(), first);
    EXPECT_EQ(log.back(), "enter A from B");
}

TEST_F(LiteSMTest, AddedStatesKnowTheirMachineAndOverridesRun) {
    struct Counting : LiteState {
        int entered = 0;
        void OnNotifyEnter() override {
            ++entered;
            // The override replaces the base version, so it has to call it for the base's own
            // enter handling to run.
            LiteState::OnNotifyEnter();
        }
    };
    auto own = std::make_shared<Counting>();
    EXPECT_EQ(own->Name, "None");
    // Add hands back the same shared state and fills in its name and machine; before that the name
    // is "None".
    EXPECT_EQ(sm.Add("Own", own), own);
    EXPECT_EQ(own->Name, "Own");
    EXPECT_EQ(own->Performer, &sm);
    sm.NextState("Own");
    sm.Update(0);
    EXPECT_EQ(own->entered, 1);
    EXPECT_EQ(sm.CurState(), own.get());
}

TEST_F(LiteSMTest, TheBlackboardKeepsOneMapPerType) {
    engine::Runtime rt;
    // One key is used for all seven types, and the reads come after the last write, so a store
    // shared between types would return a wrong value. 1LL << 40 does not fit in 32 bits and would
    // show a narrowing.
    EXPECT_EQ(sm.SetIntParam("x", 3), 3);
    EXPECT_EQ(sm.SetFloatParam("x", 1.5f), 1.5f);
    EXPECT_EQ(sm.SetLongParam("x", 1LL << 40), 1LL << 40);
    EXPECT_TRUE(sm.SetBoolParam("x", true));
    EXPECT_EQ(sm.SetStringParam("x", "text"), "text");
    EXPECT_EQ(sm.SetVec3Param("x", Vector3(1, 2, 3)), Vector3(1, 2, 3));
    engine::SceneObject* o = engine::SceneObject::Create("Thing");
    EXPECT_EQ(sm.SetObjParam("x", o), o);

    EXPECT_EQ(sm.GetIntParam("x", 0), 3);
    EXPECT_EQ(sm.GetFloatParam("x", 0), 1.5f);
    EXPECT_EQ(sm.GetLongParam("x", 0), 1LL << 40);
    EXPECT_TRUE(sm.GetBoolParam("x", false));
    EXPECT_EQ(sm.GetStringParam("x", ""), "text");
    EXPECT_EQ(sm.GetVec3Param("x"), Vector3(1, 2, 3));
    EXPECT_EQ(sm.GetObjParam("x"), o);
    EXPECT_EQ(sm.SetIntParam("x", 4), 4);
    EXPECT_EQ(sm.GetIntParam("x", 0), 4);

    EXPECT_EQ(sm.GetFloatParam("absent", 7.5f), 7.5f);
    EXPECT_EQ(sm.GetFloatParam("absent", 2.0f), 2.0f); // the first default was not stored
    EXPECT_EQ(sm.GetVec3Param("absent"), Vector3::zero);
    EXPECT_EQ(sm.GetObjParam("absent"), nullptr);
    EXPECT_EQ(sm.GetObjParam("absent", o), o);

    engine::Object::DestroyImmediate(o);
    // The entry was written and never removed, yet once its object is destroyed it reads as null,
    // not as a dangling pointer.
    EXPECT_EQ(sm.GetObjParam("x", nullptr), nullptr);
}

} // namespace
