/*
 * Checks the identity of engine objects and the handles that refer to them without owning them. A
 * handle shares a record of its object's life, so it reads as none after the object is destroyed
 * or deleted, even if the memory still exists. Destroying marks an object and leaves freeing it to
 * its owner, which is why the tests may destroy objects on the stack.
 */
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using engine::NullReferenceError;
using engine::Object;
using engine::Ref;

namespace {

// The inherited constructors let it take a name, and the field gives the handles something to
// read.
struct Thing : Object {
    using Object::Object;
    int value = 7;
};
struct Other : Object {};

TEST(ObjectTest, EveryObjectHasItsOwnIdAndItsName) {
    std::set<int> ids;
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < 100; ++i) {
        // The objects stay alive in the vector, so 100 different ids are needed at the same time.
        objects.push_back(std::make_unique<Object>());
        ids.insert(objects.back()->GetInstanceID());
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(Object("named").name, "named");
    EXPECT_EQ(Object().name, "");
}

TEST(ObjectTest, HandlesReadAsNoneOnceTheObjectIsDestroyedOrGone) {
    struct Case {
        const char* how;
        // The owner is passed by reference so that a row can delete the object; the two Destroy
        // rows leave it allocated.
        void (*end)(std::unique_ptr<Thing>&);
    } cases[] = {
        {"Destroy", [](std::unique_ptr<Thing>& t) { Object::Destroy(t.get()); }},
        {"DestroyImmediate", [](std::unique_ptr<Thing>& t) { Object::DestroyImmediate(t.get()); }},
        {"deleted", [](std::unique_ptr<Thing>& t) { t.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto thing = std::make_unique<Thing>("t");
        Ref<Thing> ref(thing.get());
        Ref<Object> base = ref;
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->value, 7);
        EXPECT_EQ(base.Get(), thing.get());
        c.end(thing);
        EXPECT_FALSE(ref);
        EXPECT_TRUE(ref.IsNull());
        EXPECT_EQ(base.Get(), nullptr) << "a converted handle shares the object's life";
        EXPECT_TRUE(ref == nullptr);
        // Reading through a dead handle must throw and not touch the memory, which is already
        // freed in the last row.
        EXPECT_THROW((void)ref->value, NullReferenceError);
        EXPECT_THROW((void)*ref, NullReferenceError);
        // After deletion the pointer is null and there is no object left to ask.
        if (thing) {
            EXPECT_TRUE(thing->IsDestroyRequested());
        }
    }
}

TEST(ObjectTest, DestroyingNothingOrTwiceIsHarmless) {
    Object::Destroy(nullptr);
    Object::DestroyImmediate(nullptr);
    Thing thing;
    EXPECT_FALSE(thing.IsDestroyRequested());
    // Repeating the request, or following it with the immediate form, changes nothing further.
    Object::Destroy(&thing);
    Object::Destroy(&thing);
    Object::DestroyImmediate(&thing);
    EXPECT_TRUE(thing.IsDestroyRequested());
    EXPECT_FALSE(thing.Life()->alive);
}

TEST(ObjectTest, HandlesCompareByObjectAndCastByType) {
    Thing a, b;
    Ref<Thing> first(&a), again(&a), other(&b), none;
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == other);
    EXPECT_TRUE(first == &a);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(Ref<Thing>(nullptr) == none);

    Ref<Object> asObject = first;
    EXPECT_EQ(asObject.As<Thing>().Get(), &a);
    // A cast to a type the object does not have gives none instead of throwing.
    EXPECT_EQ(asObject.As<Other>().Get(), nullptr);

    Object::DestroyImmediate(&b);
    // The object still exists on the stack, but its life has ended, so the handle equals one that
    // was never set.
    EXPECT_TRUE(other == none) << "handles on destroyed objects equal none";
    first.Reset();
    EXPECT_TRUE(first.IsNull());
    // A reset handle drops its share of the life record too, not just the pointer.
    EXPECT_EQ(first.LifeToken(), nullptr);
    EXPECT_TRUE(again) << "resetting one handle leaves the others";
}

} // namespace
