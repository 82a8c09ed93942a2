/*
 * Checks how canvas groups fade a sprite by asking the renderer for its draw batches and reading
 * the first vertex's alpha, without rendering a screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using namespace render_test;

class SpriteGroupAlphaTest : public RenderTest {};

TEST_F(SpriteGroupAlphaTest, EnabledGroupsOnTheObjectAndAboveMultiplyTheOpacity) {
    auto sprite = engine::Sprite::Create(Solid(4, 4, RED), engine::Rect(0, 0, 4, 4), engine::Vector2(0.5f, 0.5f), 1.0f);
    ASSERT_TRUE(sprite);
    auto* parent = engine::SceneObject::Create("Parent");
    auto* o = engine::SceneObject::Create("Piece");
    o->SetParent(parent, false);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = engine::Color(1, 1, 1, 0.8f);
    // Rebuilds the batches on each call, so it sees the groups as they are then. It gives -1,
    // which no expected opacity equals, when nothing was built.
    auto alphaDrawn = [&] {
        std::vector<engine::DrawBatch> out;
        r->BuildDraws(engine::RenderView{}, out);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() || out[0].vertices.empty() ? -1.0f : out[0].vertices[0].color.a;
    };
    EXPECT_FLOAT_EQ(alphaDrawn(), 0.8f);
    auto* own = o->AddComponent<engine::CanvasGroup>();
    own->SetAlpha(0.5f);
    auto* above = parent->AddComponent<engine::CanvasGroup>();
    above->SetAlpha(0.5f);
    // 0.8 * 0.5 * 0.5 = 0.2; with the parent's group disabled below, 0.8 * 0.5 = 0.4 remains.
    EXPECT_FLOAT_EQ(alphaDrawn(), 0.2f);
    above->SetEnabled(false);
    EXPECT_FLOAT_EQ(alphaDrawn(), 0.4f);
    own->SetAlpha(0.0f);
    EXPECT_FLOAT_EQ(alphaDrawn(), 0.0f);
    EXPECT_FLOAT_EQ(r->color.a, 0.8f); // the renderer's own colour stays
}

} // namespace
