/*
 * Checks that layout groups and size fitters give rects the expected positions and sizes. The
 * tests build a small tree of rects, set fields on a layout component, run a layout pass and
 * compare the outcome with figures worked out by hand. For trees without a canvas the pass is
 * forced through LayoutRebuilder; the column under a canvas gets it from Frame(). Fields have to
 * be set before the pass, because the results are read straight after it.
 */
#include <functional>

#include "UiTestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {
namespace {

class AutoLayout : public UiFixture {
protected:
    // The object has no parent to stretch against, so the size delta is its actual size.
    RectTransform* Parent(Vector2 size) {
        auto* rt = SceneObject::Create("Group")->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    // Returns the rects in sibling order, which is the order the groups lay them out in, so an
    // index into the result is also a layout index.
    std::vector<RectTransform*> Children(RectTransform* parent, int n, Vector2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i) {
            SceneObject* o = SceneObject::Create("Item" + std::to_string(i));
            o->SetParent(parent->gameObject(), false);
            auto* rt = o->AddComponent<RectTransform>();
            rt->SetSizeDelta(size);
            o->AddComponent<Image>();
            out.push_back(rt);
        }
        return out;
    }
    // Left edge and width in the parent's space, measured from the parent's left edge.
    static Vector2 Span(RectTransform* child, RectTransform* parent) {
        // Corner 0 is the bottom left and corner 2 the top right. Their x difference is the width
        // because nothing here is rotated or scaled.
        auto c = child->GetWorldCorners();
        auto p = parent->GetWorldCorners();
        return Vector2(c[0].x - p[0].x, c[2].x - c[0].x);
    }
};

TEST_F(AutoLayout, HorizontalGroupPlacesAndSizesItsChildren) {
    struct Case {
        const char* name;
        std::function<void(HorizontalLayoutGroup*, std::vector<RectTransform*>&)> set;
        std::vector<Vector2> spans; // left edge, width
    };
    const Case cases[] = {
        {"fixed sizes centred with spacing",
         [](HorizontalLayoutGroup* g, std::vector<RectTransform*>&) {
             // Three items of 50 and two gaps of 10 take 170 of the 400. Half of the remaining 230
             // goes before the first item, hence 115, and each next item starts 60 further on.
             g->childControlWidth = g->childControlHeight = false;
             g->childForceExpandWidth = g->childForceExpandHeight = false;
             g->spacing = 10;
             g->childAlignment = TextAnchor::MiddleCenter;
         },
         {{115, 50}, {175, 50}, {235, 50}}},
        {"controlled and expanded share the padded width",
         [](HorizontalLayoutGroup* g, std::vector<RectTransform*>&) {
             // The padding leaves 400 - 10 - 30 = 360, shared as 120 each from x = 10. The control
             // and expand flags stay at their defaults.
             g->padding.left = 10;
             g->padding.right = 30;
         },
         {{10, 120}, {130, 120}, {250, 120}}},
        {"a layout element asks for its width, the rest is left over",
         [](HorizontalLayoutGroup* g, std::vector<RectTransform*>& items) {
             // Without expansion item 0 gets no width and item 1 takes its 100 from the left edge.
             // Item 2 is left out of the layout, so it keeps its 50 in the middle of the parent:
             // (400 - 50) / 2 = 175.
             g->childForceExpandWidth = false;
             items[1]->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = 100;
             items[2]->gameObject()->AddComponent<LayoutElement>()->ignoreLayoutValue = true;
         },
         {{0, 0}, {0, 100}, {175, 50}}},
        {"reversed",
         [](HorizontalLayoutGroup* g, std::vector<RectTransform*>&) {
             // The last item now comes first: item 2 at 0, item 1 at 50, item 0 at 100.
             g->childControlWidth = false;
             g->childForceExpandWidth = false;
             g->reverseArrangement = true;
         },
         {{100, 50}, {50, 50}, {0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* parent = Parent({400, 100});
        auto items = Children(parent, 3, {50, 50});
        auto* group = parent->gameObject()->AddComponent<HorizontalLayoutGroup>();
        c.set(group, items);
        LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
        for (size_t i = 0; i < items.size(); ++i) {
            Vector2 s = Span(items[i], parent);
            EXPECT_NEAR(s.x, c.spans[i].x, 1e-3) << "item " << i;
            EXPECT_NEAR(s.y, c.spans[i].y, 1e-3) << "item " << i;
        }
        // The cases share the fixture's runtime, so the group goes before the next one is built.
        Object::DestroyImmediate(parent->gameObject());
    }
}

TEST_F(AutoLayout, FitterGrowsAColumnToItsChildrenEveryFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    SceneObject* o = SceneObject::Create("Column");
    o->SetParent(canvas->gameObject(), false);
    auto* column = o->AddComponent<RectTransform>();
    // With the pivot on the top edge, the column grows downwards and its top stays put.
    column->SetPivot({0.5f, 1});
    auto* group = o->AddComponent<VerticalLayoutGroup>();
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->spacing = 5;
    o->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto items = Children(column, 4, {80, 40});
    Frame();
    EXPECT_NEAR(column->rect().height, 4 * 40 + 3 * 5, 1e-3);
    // Three rows of 40 + 5 lie above the fourth, and its centre is another 20 down: -155.
    EXPECT_NEAR(items[3]->anchoredPosition().y, -(3 * 45 + 20), 1e-3) << "fourth row from the top";
    // Only the vertical fit is set, so the column keeps its default width of 100, and the
    // children's own 80 is overridden.
    EXPECT_NEAR(items[0]->rect().width, 100, 1e-3) << "widths are controlled and fill the column";

    items[2]->gameObject()->SetActive(false);
    // No rebuild is asked for here; the frame has to notice the change itself. Three rows and two
    // gaps give 130.
    Frame();
    EXPECT_NEAR(column->rect().height, 3 * 40 + 2 * 5, 1e-3) << "inactive children leave the layout";
}

TEST_F(AutoLayout, FitterTakesATextsPreferredSize) {
    SceneObject* o = SceneObject::Create("Label");
    auto* rect = o->AddComponent<RectTransform>();
    auto* text = o->AddComponent<Text>();
    text->SetFont(std::make_shared<Font>("Body", 16));
    // Differs from the font's own 16, so the results show which of the two sizes is used for
    // measuring.
    text->SetFontSize(20);
    text->SetText("four");
    auto* fitter = o->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    // Four letters at size 20 are expected to measure 10 each.
    EXPECT_NEAR(rect->rect().width, 40, 1e-3);
    EXPECT_NEAR(rect->rect().height, text->lineHeight(20), 1e-3);
}

TEST_F(AutoLayout, GridFillsRowsFromTheStartCorner) {
    RectTransform* parent = Parent({400, 400});
    auto items = Children(parent, 5, {10, 10});
    auto* grid = parent->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {50, 50};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->startCorner = GridLayoutGroup::Corner::UpperRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    // Corner 1 is the top left. The y is measured downwards from the parent's top edge, so lower
    // rows have larger values.
    auto topLeftOf = [&](RectTransform* r) {
        auto c = r->GetWorldCorners();
        auto p = parent->GetWorldCorners();
        return Vector2(c[1].x - p[1].x, p[1].y - c[1].y);
    };
    // The two columns start at 0 and 50 + 10 = 60. Starting at the right swaps the columns within
    // that block; it does not push the block to the right edge of the 400 wide parent.
    EXPECT_EQ(topLeftOf(items[0]), Vector2(60, 0)) << "the first cell is in the upper right";
    EXPECT_EQ(topLeftOf(items[1]), Vector2(0, 0));
    // Index 4 opens the third row, so it is back in the right column and 2 * 60 = 120 down.
    EXPECT_EQ(topLeftOf(items[4]), Vector2(60, 120));
    EXPECT_NEAR(items[4]->rect().width, 50, 1e-4);
    EXPECT_NEAR(grid->preferredHeight(), 3 * 50 + 2 * 10, 1e-4);
}

} // namespace
} // namespace uitest
