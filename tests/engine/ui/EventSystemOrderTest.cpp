// The order the event system puts hits in (overlapping canvases by sorting order, world canvases by distance),
// and selection: selecting what is already selected sends nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/EventInterfaces.h"

namespace uitest {
namespace {

class EventSystemOrder : public UiFixture {};

// Both images cover the screen centre, so a ray there hits both and only the canvases' sorting
// orders decide which comes first. The last case checks that negative orders compare as signed
// numbers: -3 is above -7.
TEST_F(EventSystemOrder, OverlappingCanvasesAnswerByTheirSortingOrder) {
    struct Case {
        int firstOrder;
        int secondOrder;
        const char* top;
    };
    // Made in both orders, so that creation order cannot pass for sorting order.
    const Case cases[] = {{1, 5, "OnSecond"}, {5, 1, "OnFirst"}, {-3, -7, "OnFirst"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstOrder) + " " + std::to_string(c.secondOrder));
        // The cases share one runtime, so the event system made by the first case is used again by
        // the later ones.
        EventSystem* es = EventSystem::current ? EventSystem::current : MakeEventSystem();
        Canvas* first = MakeCanvas("First", c.firstOrder);
        MakeImage("OnFirst", first, {0, 0}, {300, 300});
        Canvas* second = MakeCanvas("Second", c.secondOrder);
        MakeImage("OnSecond", second, {0, 0}, {300, 300});
        Frame();
        PointerEventData data(es);
        data.position = Vector2(Screen::width() * 0.5f, Screen::height() * 0.5f);
        std::vector<RaycastResult> hits;
        es->RaycastAll(data, hits);
        // Stops the test before hits[0] is read from an empty list, and shows that the lower image
        // is reported as well.
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].gameObject->name, c.top);
        // Both canvases have to go, or the next case would find more than two hits.
        Object::DestroyImmediate(first->gameObject());
        Object::DestroyImmediate(second->gameObject());
    }
}

// Hits from different canvases: a higher sorting layer, then a higher sorting order, then the nearer one.
TEST_F(EventSystemOrder, HitsOfDifferentCanvasesSortByLayerOrderThenDistance) {
    // Only the addresses matter: four different module keys make the hits count as coming from
    // four canvases. The values are never read.
    int keys[4];
    auto hit = [&](int key, int layer, int order, float distance, int index) {
        RaycastResult r;
        r.moduleKey = &keys[key];
        r.sortingLayer = layer;
        r.sortingOrder = order;
        r.distance = distance;
        r.index = static_cast<float>(index);
        return r;
    };
    // Expected order: by name.
    std::vector<std::pair<std::string, RaycastResult>> hits = {
        {"d far world", hit(0, 0, 0, 9.0f, 0)},  {"a top layer", hit(1, 2, -5, 20.0f, 1)},
        {"c near world", hit(2, 0, 0, 3.0f, 2)}, {"b higher order", hit(3, 0, 4, 50.0f, 3)},
    };
    for (int rotation = 0; rotation < 4; ++rotation) {
        // Gives the sort four different starting orders, the last being the original one, so the
        // result cannot come from the input already being in order.
        std::rotate(hits.begin(), hits.begin() + 1, hits.end());
        auto sorted = hits;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& l, const auto& r) { return EventSystem::RaycastComparer(l.second, r.second); });
        std::vector<std::string> names;
        for (const auto& h : sorted) names.push_back(h.first);
        EXPECT_EQ(names, (std::vector<std::string>{"a top layer", "b higher order", "c near world", "d far world"}));
    }
}

// Counts the notifications, so that a repeated one shows up as a 2 rather than going unnoticed.
struct SelectLog : Component, ISelectHandler, IDeselectHandler {
    int selects = 0;
    int deselects = 0;
    void OnSelect(BaseEventData&) override { ++selects; }
    void OnDeselect(BaseEventData&) override { ++deselects; }
};

TEST_F(EventSystemOrder, SelectingTheSelectedObjectAgainSendsNothing) {
    EventSystem* es = MakeEventSystem();
    auto* a = SceneObject::Create("a")->AddComponent<SelectLog>();
    auto* b = SceneObject::Create("b")->AddComponent<SelectLog>();
    // The second call names the object that is already selected and must leave the count at 1.
    es->SetSelectedGameObject(a->gameObject());
    es->SetSelectedGameObject(a->gameObject());
    EXPECT_EQ(a->selects, 1);
    EXPECT_EQ(a->deselects, 0);
    // Moving the selection sends one deselect to the old object and one select to the new one.
    es->SetSelectedGameObject(b->gameObject());
    EXPECT_EQ(a->deselects, 1);
    EXPECT_EQ(b->selects, 1);
    // Clearing deselects b once; the second call finds nothing selected and sends nothing.
    es->SetSelectedGameObject(nullptr);
    es->SetSelectedGameObject(nullptr);
    EXPECT_EQ(b->deselects, 1);
}

} // namespace
} // namespace uitest
