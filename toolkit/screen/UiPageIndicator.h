#pragma once
// A centred row of page dots, children named "PageItem": the chosen page's dot shows selectedState, the others
// defaultState. Tapping a dot (with one finger at most) asks the pager to show that page.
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

class IUiPage;

class UiPageIndicator : public engine::UIBehaviour {
public:
    std::shared_ptr<engine::Sprite> defaultState;
    std::shared_ptr<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    std::shared_ptr<engine::Material> material;

    // The pager told about taps; it must be a live engine object (its life is watched).
    void SetIPage(IUiPage* page);
    // Makes or reuses count dots, each defaultState's size x 100, spaced by `space` around the centre.
    void Build(int count);
    void ShowPage(int pageIndex);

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
    }
    static void Bind(engine::lua::ClassBuilder<UiPageIndicator>& c);

private:
    void OnPageItemClick(engine::SceneObject* go, engine::PointerEventData& eventData);

    float m_PageItemWidth = 0;
    float m_PageItemHeight = 0;
    int m_prevPage = 0;
    engine::Ref<engine::RectTransform> m_layer;
    std::vector<engine::Ref<engine::Image>> children;
    // Dots whose tap is already wired: Build runs after every layout pass and must not wire a dot twice.
    std::vector<engine::Ref<engine::Image>> m_wired;
    IUiPage* m_IPage = nullptr;
    std::weak_ptr<engine::ObjectLife> m_IPageLife;
};
