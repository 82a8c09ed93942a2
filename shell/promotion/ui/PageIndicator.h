#pragma once
// The page dots under the banner pager: a centred row of children named "PageItem", each 15 times the size
// of defaultState's bounds and spaced by its width + 5 x space. The chosen page's dot shows selectedState;
// tapping a dot (with one finger at most) asks the pager to show that page. Dots are built only when isInit
// is set (in the template).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace MoreGame::UI {

class IPage;

class PageIndicator : public engine::UIBehaviour {
public:
    std::shared_ptr<engine::Sprite> defaultState;
    std::shared_ptr<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    std::shared_ptr<engine::Material> material;
    bool isInit = false;

    // The pager told about dot taps; it must be a live engine object (its life is watched).
    void SetIPage(IPage* page);
    void Build(std::int32_t count);
    // A page without a dot is ignored.
    void ShowPage(std::int32_t page);
    void OnPageItemClick(engine::SceneObject* go, engine::PointerEventData& eventData);

    float pageItemWidth() const { return m_PageItemWidth; }
    float pageItemHeight() const { return m_PageItemHeight; }
    int dotCount() const { return static_cast<int>(children.size()); }
    engine::Image* dot(int index) const;

    template <class V>
    void VisitFields(V& v) {
        v("defaultState", defaultState);
        v("selectedState", selectedState);
        v("interactive", interactive);
        v("space", space);
        v("material", material);
        v("m_layer", m_layer);
        v("isInit", isInit);
    }
    static void Bind(engine::lua::ClassBuilder<PageIndicator>& c);

private:
    float m_PageItemWidth = 0;
    float m_PageItemHeight = 0;
    std::int32_t m_prevPage = 0;
    engine::Ref<engine::RectTransform> m_layer;
    std::vector<engine::Ref<engine::Image>> children;
    // Dots whose tap is wired: Build runs after every layout pass and must not wire a dot twice.
    std::vector<engine::Ref<engine::Image>> m_wired;
    IPage* m_IPage = nullptr;
    std::weak_ptr<engine::ObjectLife> m_IPageLife;
};

} // namespace MoreGame::UI
