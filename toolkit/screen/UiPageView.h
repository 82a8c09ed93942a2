#pragma once
// A scroll view whose content holds one child per page. A quick flick (over 50 pixels within 0.2 s) or a drag
// of more than half the view moves to the neighbouring page; after release the content glides to the chosen
// page, covering pageDamp of the remaining way each frame. onPageChange is raised when a page is chosen,
// onScrollOver when a glide ends. Drags with more than one finger are ignored. Optional page dots
// (UiPageIndicator) follow the pager and can be tapped.

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/PagedScrollSnap.h"
#include "engine/ui/ScrollRect.h"
#include "toolkit/screen/IUiPage.h"
#include "toolkit/screen/UiPageIndicator.h"

class UiPageView : public engine::ScrollRect,
                   public IUiPage,
                   public engine::IPointerUpHandler,
                   public engine::IPointerExitHandler {
public:
    engine::Ref<UiPageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    engine::Event<> onScrollOver;
    engine::Event<> onPageChange;

    int totalPage() const { return m_totalPage; }
    int currentPage() const { return m_currentPage; }

    // Counts the pages and builds the dots; the argument is not used.
    UiPageView* Init(int page = 0);
    // An index outside 0 .. totalPage is ignored with a warning.
    void GotoPage(int pageIndex, bool anim);
    void ShowPage(int index) override { GotoPage(index, true); }
    void NextPage();
    void PrevPage();
    bool HasNextPage() const { return m_currentPage < m_totalPage; }
    bool HasPrevPage() const { return m_currentPage > 0; }

    void Rebuild(engine::CanvasUpdate executing) override;
    void OnScroll(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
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
    static void Bind(engine::lua::ClassBuilder<UiPageView>& c);

private:
    engine::PagedScrollSnap::Drag m_dragState;
    engine::Vector2 m_end;
    int m_totalPage = 0;
    int m_currentPage = 0;
    bool _enableUpdate = false;
};
