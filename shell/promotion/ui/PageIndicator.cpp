#include "shell/promotion/ui/PageIndicator.h"

#include <algorithm>
#include <stdexcept>

#include "core/services/EventTriggerListener.h"
#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "shell/promotion/ui/IPage.h"
#include "shell/promotion/ui/PageView.h"

using engine::Image;
using engine::Ref;
using engine::SceneObject;
using engine::Vector2;

namespace MoreGame::UI {
namespace {
constexpr float DOT_SCALE = 15;
constexpr float SPACE_UNITS = 5;
} // namespace

void PageIndicator::SetIPage(IPage* page) {
    m_IPage = page;
    auto* object = dynamic_cast<engine::Object*>(page);
    m_IPageLife = object ? object->Life() : std::weak_ptr<engine::ObjectLife>();
}

Image* PageIndicator::dot(int index) const {
    return index >= 0 && index < dotCount() ? children[static_cast<std::size_t>(index)].Get() : nullptr;
}

void PageIndicator::Build(std::int32_t count) {
    if (dotCount() == count || !isInit || !defaultState || !selectedState) return;
    const engine::Vector3 bounds = defaultState->bounds().size();
    m_PageItemWidth = DOT_SCALE * bounds.x;
    m_PageItemHeight = DOT_SCALE * bounds.y;
    if (count < 1) return;
    const float step = m_PageItemWidth + SPACE_UNITS * space;
    for (std::int32_t i = 0; i < count; ++i) {
        Image* item = dot(i);
        const bool made = !item;
        if (made) {
            SceneObject* o = SceneObject::Create("PageItem");
            o->AddComponent<engine::RectTransform>();
            item = o->AddComponent<Image>();
        }
        const bool wired = std::any_of(m_wired.begin(), m_wired.end(), [item](const Ref<Image>& w) { return w == item; });
        if (interactive && !wired) {
            TAVRO::MODULE::EventTriggerListener::Get(item->gameObject())
                ->OnClick.Add([this](SceneObject* go, engine::PointerEventData& e) { OnPageItemClick(go, e); });
            m_wired.emplace_back(item);
        }
        item->SetSprite(i == m_prevPage ? selectedState : defaultState);
        if (material) item->SetMaterial(material);
        auto* rect = item->GetComponent<engine::RectTransform>();
        rect->SetSizeDelta(Vector2(m_PageItemWidth, m_PageItemHeight));
        if (item->transform()->parent() != transform()) item->gameObject()->SetParent(gameObject(), true);
        item->gameObject()->name = "PageItem";
        item->transform()->SetLocalScale(engine::Vector3::one);
        rect->SetAnchoredPosition(Vector2(step * (static_cast<float>(i) - static_cast<float>(count - 1) / 2), 0));
        if (made) {
            if (static_cast<std::size_t>(i) < children.size())
                children[static_cast<std::size_t>(i)] = Ref<Image>(item); // the earlier dot is gone
            else
                children.emplace_back(item);
        }
    }
}

void PageIndicator::ShowPage(std::int32_t page) {
    if (page == m_prevPage) return;
    engine::Transform* row = transform();
    if (page < 0 || page >= row->childCount()) return;
    if (m_prevPage >= 0 && m_prevPage < row->childCount())
        if (auto* old = row->GetChild(m_prevPage)->gameObject()->GetComponent<Image>()) old->SetSprite(defaultState);
    if (auto* now = row->GetChild(page)->gameObject()->GetComponent<Image>()) now->SetSprite(selectedState);
    m_prevPage = page;
}

void PageIndicator::OnPageItemClick(SceneObject* go, engine::PointerEventData&) {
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
    c.Property(
        "iPage", [](PageIndicator&) -> PageView* { throw std::runtime_error("iPage can only be set"); },
        [](PageIndicator& i, PageView* page) { i.SetIPage(page); });
}

} // namespace MoreGame::UI
