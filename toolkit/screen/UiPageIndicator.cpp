/*
 * Builds the row of dots through PageDotRow and moves the highlight when the pager reports a page.
 * A tap does not change the highlight here: it goes to the IUiPage, and the dots change when
 * ShowPage is called back. UiPageView registers itself and calls Build from its Init, then calls
 * ShowPage from GotoPage.
 */
#include "toolkit/screen/UiPageIndicator.h"

#include <functional>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PageDotRow.h"
#include "toolkit/screen/IUiPage.h"
#include "toolkit/screen/UiPageView.h"
#include "toolkit/touch/EventTriggerListener.h"

using engine::Image;
using engine::SceneObject;
using engine::Vector2;

void UiPageIndicator::SetIPage(IUiPage* page) {
    m_IPage = page;
    // IUiPage carries no lifetime of its own, so it is cross-cast to engine::Object to watch it. A
    // null page, or one that is no engine object, leaves the weak pointer empty and taps are
    // ignored.
    auto* object = dynamic_cast<engine::Object*>(page);
    m_IPageLife = object ? object->Life() : std::weak_ptr<engine::ObjectLife>();
}

Image* UiPageIndicator::dot(int index) const {
    return index >= 0 && index < dotCount() ? children[static_cast<std::size_t>(index)].Get() : nullptr;
}

void UiPageIndicator::Build(int count) {
    if (!defaultState || !selectedState) return;
    const engine::Vector3 size = defaultState->bounds().size();
    // A sprite 0.24 units wide gives a dot of 24; with space = 10 the dots stand 34 apart.
    m_PageItemWidth = size.x * 100;
    m_PageItemHeight = size.y * 100;
    // The item sizes are already updated at this point, but dots built earlier stay as they are.
    if (count < 1) return;
    engine::PageDotRow::Look look;
    look.normal = defaultState;
    look.selected = selectedState;
    look.material = material;
    look.size = Vector2(m_PageItemWidth, m_PageItemHeight);
    look.step = m_PageItemWidth + space;
    // Passing the remembered page keeps the highlight in place across rebuilds.
    look.selectedIndex = m_prevPage;
    look.keepWorldPosition = false;
    std::function<void(Image&)> wire;
    if (interactive)
        wire = [this](Image& item) {
            EventTriggerListener::Get(item.gameObject())->OnClick.Add(
                [this](SceneObject* go, engine::PointerEventData& e) { OnPageItemClick(go, e); });
        };
    engine::PageDotRow::Build(*this, count, look, children, m_wired, wire);
}

void UiPageIndicator::ShowPage(int pageIndex) {
    if (pageIndex == m_prevPage) return;
    if (Image* old = dot(m_prevPage)) old->SetSprite(defaultState);
    if (Image* now = dot(pageIndex)) now->SetSprite(selectedState);
    // Stored even when no dot has that index, so ShowPage(3) before Build(5) still highlights the
    // fourth dot.
    m_prevPage = pageIndex;
}

void UiPageIndicator::OnPageItemClick(SceneObject* go, engine::PointerEventData&) {
    // Expired covers a pager whose life record is gone; the alive flag covers one already dead
    // while its record is still held.
    if (!m_IPage || m_IPageLife.expired() || !m_IPageLife.lock()->alive) return;
    if (engine::Input::touchCount() > 1) return;
    // The sibling index serves as the page number, so the dots must come first among the children
    // and stay in page order.
    m_IPage->ShowPage(go->transform()->GetSiblingIndex());
}

void UiPageIndicator::Bind(engine::lua::ClassBuilder<UiPageIndicator>& c) {
    c.Base<engine::UIBehaviour>();
    c.Constructor([] { return SceneObject::Create("UiPageIndicator")->AddComponent<UiPageIndicator>(); });
    c.Method("Build", &UiPageIndicator::Build);
    c.Method("ShowPage", &UiPageIndicator::ShowPage);
    c.Field("defaultState", &UiPageIndicator::defaultState);
    c.Field("selectedState", &UiPageIndicator::selectedState);
    c.Field("interactive", &UiPageIndicator::interactive);
    c.Field("space", &UiPageIndicator::space);
    c.Field("material", &UiPageIndicator::material);
    // The property is write-only for scripts, so its getter throws.
    c.Property(
        "iPage", [](UiPageIndicator&) -> UiPageView* { throw std::runtime_error("iPage can only be set"); },
        [](UiPageIndicator& i, UiPageView* page) { i.SetIPage(page); });
}
