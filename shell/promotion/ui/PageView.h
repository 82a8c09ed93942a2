#pragma once
// The banner pager of the more-games page: a scroll view whose content holds one child per page. A flick
// (over 50 pixels within 0.2 s of real time) or a drag of more than half the viewport moves to the
// neighbouring page; after release the content glides to the chosen page, covering pageDamp of the
// remaining way each frame and snapping within one unit. onPageChange is raised when a page is chosen,
// onScrollOver when a glide ends on its page. Drags with more than one finger are ignored. Optional page dots
// (PageIndicator) follow the pager and turn it when tapped.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/PagedScrollSnap.h"
#include "engine/ui/ScrollRect.h"
#include "shell/promotion/ui/IPage.h"

namespace MoreGame::UI {

class PageIndicator;

class PageView : public engine::ScrollRect,
                 public IPage,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
public:
    engine::Ref<PageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    engine::Event<> onScrollOver;
    engine::Event<> onPageChange;

    // The last page's index: the content's child count - 1, or 0 without content.
    std::int32_t totalPage() const;
    std::int32_t currentPage() const { return m_currentPage; }

    // An index outside the content's children is ignored (nothing moves, nothing is raised).
    void GotoPage(std::int32_t pageIndex, bool anim);
    void ShowPage(std::int32_t index) override { GotoPage(index, true); }
    void NextPage();
    void PrevPage();
    bool HasNextPage() const { return m_currentPage < totalPage(); }
    bool HasPrevPage() const { return m_currentPage > 0; }
    // Sets the content's pivot for the scroll axis and builds the dots; the argument is not used.
    PageView* Init(std::int32_t page = 0);

    // Where the content is headed and whether it is still gliding there.
    engine::Vector2 target() const { return m_end; }
    bool isGliding() const { return _enableUpdate; }

    void Rebuild(engine::CanvasUpdate executing) override;
    void OnScroll(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnPointerUp(engine::PointerEventData& eventData) override { OnEndDrag(eventData); }
    void OnPointerExit(engine::PointerEventData&) override { m_dragState.pointerIn = false; }
    void OnApplicationFocus(bool focus) override;

    template <class V>
    void VisitFields(V& v) {
        ScrollRect::VisitFields(v);
        v("pageIndicator", pageIndicator);
        v("pageDamp", pageDamp);
        v("dragEnableOutSide", dragEnableOutSide);
        v("autoInit", autoInit);
    }
    static void Bind(engine::lua::ClassBuilder<PageView>& c);

private:
    engine::PagedScrollSnap::Drag m_dragState;
    engine::Vector2 m_end;
    std::int32_t m_currentPage = 0;
    bool _enableUpdate = false;
};

} // namespace MoreGame::UI
