/*
 * Keeps a row of page dots in step with a pager, in both directions. The pager calls Build with
 * its page count and ShowPage when its page changes; a tapped dot goes through OnPageItemClick to
 * the pager, whose own page change then comes back to ShowPage here. m_prevPage remembers the
 * highlighted dot between these calls. Page numbers are child positions in the row, so the row
 * should hold nothing but dots, in page order.
 */
#include "shell/promotion/ui/PageIndicator.h"

#include <functional>
#include <stdexcept>

#include "core/services/EventTriggerListener.h"
#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PageDotRow.h"
#include "shell/promotion/ui/IPage.h"
#include "shell/promotion/ui/PageView.h"

using engine::Image;
using engine::SceneObject;
using engine::Vector2;

namespace MoreGame::UI {
namespace {
constexpr float DOT_SCALE = 15;
constexpr float SPACE_UNITS = 5;
} // namespace

void PageIndicator::SetIPage(IPage* page) {
    m_IPage = page;
    // The interface has no life record of its own, so the object behind it is looked up. A page
    // that is no engine object gets an empty record, which counts as expired, and its dots then
    // ignore taps.
    auto* object = dynamic_cast<engine::Object*>(page);
    m_IPageLife = object ? object->Life() : std::weak_ptr<engine::ObjectLife>();
}

Image* PageIndicator::dot(int index) const {
    return index >= 0 && index < dotCount() ? children[static_cast<std::size_t>(index)].Get() : nullptr;
}

void PageIndicator::Build(std::int32_t count) {
    // An unchanged count ends here, which keeps the repeated calls after layout passes cheap.
    if (dotCount() == count || !isInit || !defaultState || !selectedState) return;
    const engine::Vector3 bounds = defaultState->bounds().size();
    // With bounds 0.2 wide and space 2, a dot is 3 wide and the step below is 3 + 10 = 13.
    m_PageItemWidth = DOT_SCALE * bounds.x;
    m_PageItemHeight = DOT_SCALE * bounds.y;
    // A count below one refreshes the sizes but leaves the dots that exist.
    if (count < 1) return;
    engine::PageDotRow::Look look;
    look.normal = defaultState;
    look.selected = selectedState;
    look.material = material;
    look.size = Vector2(m_PageItemWidth, m_PageItemHeight);
    look.step = m_PageItemWidth + SPACE_UNITS * space;
    // A rebuilt row keeps the current page's dot highlighted.
    look.selectedIndex = m_prevPage;
    look.keepWorldPosition = true;
    std::function<void(Image&)> wire;
    if (interactive)
        wire = [this](Image& item) {
            TAVRO::MODULE::EventTriggerListener::Get(item.gameObject())
                ->OnClick.Add([this](SceneObject* go, engine::PointerEventData& e) { OnPageItemClick(go, e); });
        };
    engine::PageDotRow::Build(*this, count, look, children, m_wired, wire);
}

void PageIndicator::ShowPage(std::int32_t page) {
    if (page == m_prevPage) return;
    engine::Transform* row = transform();
    if (page < 0 || page >= row->childCount()) return;
    // The old index may lie past the end of a row that has shrunk; then there is no dot to reset.
    if (m_prevPage >= 0 && m_prevPage < row->childCount())
        if (auto* old = row->GetChild(m_prevPage)->gameObject()->GetComponent<Image>()) old->SetSprite(defaultState);
    if (auto* now = row->GetChild(page)->gameObject()->GetComponent<Image>()) now->SetSprite(selectedState);
    m_prevPage = page;
}

void PageIndicator::OnPageItemClick(SceneObject* go, engine::PointerEventData&) {
    // The raw pointer may be followed only while the life record exists and is still marked alive.
    if (!m_IPage || m_IPageLife.expired() || !m_IPageLife.lock()->alive) return;
    if (engine::Input::touchCount() > 1) return;
    m_IPage->ShowPage(go->transform()->GetSiblingIndex());
}

void PageIndicator::Bind(engine::lua::ClassBuilder<PageIndicator>& c) {
    c.Base<engine::UIBehaviour>();
    c.Method("Build", &PageIndicator::Build);
    c.Method("ShowPage", &PageIndicator::ShowPage);
    c.Field("defaultState", &PageIndicator::defaultState);
    c.Field("selectedState", &PageIndicator::selectedState);
    c.Field("interactive", &PageIndicator::interactive);
    c.Field("space", &PageIndicator::space);
    c.Field("material", &PageIndicator::material);
    c.Field("isInit", &PageIndicator::isInit);
    // Write-only for scripts: reading it throws.
    c.Property(
        "iPage", [](PageIndicator&) -> PageView* { throw std::runtime_error("iPage can only be set"); },
        [](PageIndicator& i, PageView* page) { i.SetIPage(page); });
}

} // namespace MoreGame::UI
