/*
 * Copies trees of scene objects, built from JSON text or from live objects, and checks where the
 * references in each copy lead. The fixture first registers a component type and an asset
 * resolver, so a parsed template can build that component and turn an asset name back into the
 * shared picture. Instantiate then makes the copy, and the tests follow its references into the
 * copy, out to an object that was not copied, or to the same asset. Refused documents and skipped
 * parts are covered too.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct Picture : Object {
    static constexpr const char* KIND = "Picture";
};

struct Pointer : Component {
    Ref<SceneObject> target;
    Ref<Transform> targetTransform;
    Ref<Component> other;
    std::shared_ptr<Picture> picture;
    int count = 7;
    std::vector<std::string> tags;
    bool awokeWithTarget = false;
    // Notes whether target was already set when Awake ran, which a check after Instantiate could
    // no longer tell.
    void Awake() override { awokeWithTarget = static_cast<bool>(target); }
    // The strings are the keys that PANEL uses under "fields", so the two must stay alike.
    // awokeWithTarget is not visited, so a copy can only get it from its own Awake.
    template <class V>
    void VisitFields(V& v) {
        v("target", target);
        v("targetTransform", targetTransform);
        v("other", other);
        v("picture", picture);
        v("count", count);
        v("tags", tags);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        ComponentRegistry::Register<Pointer>("Pointer");
        picture->name = "Pictures/sun";
        // Name and kind must both match. The lambda holds the fixture's this pointer, so it has to
        // be taken out again before the fixture is destroyed, which TearDown does.
        serial::SetAssetResolver([this](const std::string& name, const std::string& kind) -> std::shared_ptr<Object> {
            return (name == "Pictures/sun" && kind == "Picture") ? picture : nullptr;
        });
    }
    void TearDown() override { serial::SetAssetResolver(nullptr); }
    Runtime rt;
    std::shared_ptr<Picture> picture = std::make_shared<Picture>();
};

// Paths are read from the root of the template: "Body/Arrow" goes down two levels, and the empty
// path is Panel itself, so "other" leads back to the very Pointer that holds it.
const char* PANEL = R"({
  "name": "Panel",
  "components": [
    {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 2, "z": 3}}},
    {"type": "Pointer", "fields": {
        "target": {"path": "Body/Arrow"},
        "targetTransform": {"path": "Body/Arrow", "component": "Transform"},
        "other": {"path": "", "component": "Pointer"},
        "picture": {"asset": "Pictures/sun", "kind": "Picture"},
        "tags": ["a", "b"]}}
  ],
  "children": [{"name": "Body", "children": [{"name": "Arrow", "active": false}]}]
})";

TEST_F(TemplateTest, InstantiatedReferencesPointIntoTheCopy) {
    auto t = Template::Parse(PANEL, "Panel");
    ASSERT_TRUE(t);
    SceneObject* a = Instantiate(*t);
    // A second copy of the same template shows that each one gets references into its own tree,
    // not into the first copy.
    SceneObject* b = Instantiate(*t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "Panel(Clone)");
    auto* pa = a->GetComponent<Pointer>();
    auto* pb = b->GetComponent<Pointer>();
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->target.Get(), a->FindChild("Body/Arrow"));
    EXPECT_EQ(pb->target.Get(), b->FindChild("Body/Arrow"));
    EXPECT_EQ(pa->targetTransform.Get(), a->FindChild("Body/Arrow")->transform());
    EXPECT_EQ(pa->other.Get(), pa);
    EXPECT_EQ(pa->picture, picture);
    EXPECT_EQ(pa->count, 7); // missing key keeps the constructor's value
    EXPECT_EQ(pa->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(pa->awokeWithTarget); // Awake runs after every field is in place
    EXPECT_FLOAT_EQ(a->transform()->localPosition().y, 2);
    EXPECT_FALSE(a->FindChild("Body/Arrow")->activeSelf());
}

TEST_F(TemplateTest, LiveCopyRemapsInsideAndKeepsOutsideReferences) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->SetParent(root);
    auto* p = root->AddComponent<Pointer>();
    p->target = child;
    p->other = outside->transform();
    p->count = 42;
    auto runtimePicture = std::make_shared<Picture>(); // no name would find it
    p->picture = runtimePicture;

    // Given a component, Instantiate copies the whole object it sits on, children included, and
    // returns the matching component of the copy.
    auto* copy = Instantiate(p);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, p);
    EXPECT_EQ(copy->target.Get(), copy->gameObject()->FindChild("Child"));
    // The outside transform has no counterpart in the copied tree, so the reference stays as it
    // was, while target moved to the new Child.
    EXPECT_EQ(copy->other.Get(), outside->transform());
    EXPECT_EQ(copy->picture, runtimePicture);
    EXPECT_EQ(copy->count, 42);
    EXPECT_EQ(copy->gameObject()->name, "Root(Clone)");
}

TEST_F(TemplateTest, BadDocumentsAreRefusedAndUnknownComponentsSkipped) {
    std::string error;
    EXPECT_EQ(Template::Parse("{not json", "x", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // This is valid JSON, but its top level is an array and not an object.
    EXPECT_EQ(Template::Parse("[1,2]", "x", &error), nullptr);

    test_support::LogCapture capture;
    // The unknown type costs one logged error and the rest of the object is still built. The
    // mistyped count adds no error, so the total stays at one.
    auto t = Template::Parse(R"({"name":"W","components":[{"type":"NoSuchThing"},{"type":"Pointer","fields":{"count":"seven"}}]})", "W");
    SceneObject* w = Instantiate(*t);
    const auto errors = capture.Errors();
    ASSERT_TRUE(w);
    ASSERT_NE(w->GetComponent<Pointer>(), nullptr);
    EXPECT_EQ(w->GetComponent<Pointer>()->count, 7); // a mistyped value keeps the default
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchThing"), std::string::npos);
}

TEST_F(TemplateTest, TemplateFromLiveObjectRoundTrips) {
    SceneObject* root = SceneObject::Create("Card");
    SceneObject* face = SceneObject::Create("Face");
    face->SetParent(root);
    auto* p = root->AddComponent<Pointer>();
    p->target = face;
    p->picture = picture;
    auto t = Template::FromObject(root);
    // Going through text means the picture survives only by its name, which the resolver maps back
    // to the same object.
    auto again = Template::Parse(t->ToText(), "Card");
    SceneObject* copy = Instantiate(*again);
    auto* pc = copy->GetComponent<Pointer>();
    EXPECT_EQ(pc->target.Get(), copy->FindChild("Face"));
    EXPECT_EQ(pc->picture, picture);
}

} // namespace
