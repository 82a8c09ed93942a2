/*
 * Turns a scroll view into a pager. The drag handlers feed m_dragState, and a release is measured
 * and turned into a step to a neighbour or none. Page changes run through GotoPage, which sets the
 * target m_end, and LateUpdate then glides the content there while _enableUpdate is set. Init ties
 * in the page dots, which call back through ShowPage.
 */
#include "shell/promotion/ui/PageView.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PagedScrollSnap.h"
#include "shell/promotion/ui/PageIndicator.h"

using engine::PointerEventData;
using engine::Vector2;

namespace MoreGame::UI {
std::int32_t PageView::totalPage() const {
    engine::RectTransform* c = content.Get();
    // An index, not a count: three children give 2, and both one child and none give 0.
    return c && c->childCount() > 0 ? c->childCount() - 1 : 0;
}

PageView* PageView::Init(std::int32_t) {
    engine::RectTransform* c = content.Get();
    // Empty content leaves the pivot and the dots untouched.
    if (!c || c->childCount() == 0) return this;
    if (horizontal)
        c->SetPivot(Vector2(0, 0.5f));
    else if (vertical)
        c->SetPivot(Vector2(0.5f, 1));
    if (PageIndicator* dots = pageIndicator.Get()) {
        dots->SetIPage(this);
        dots->Build(totalPage() + 1);
    }
    return this;
}

void PageView::Rebuild(engine::CanvasUpdate executing) {
    // Other phases are not passed to the base class either. After layout the children are in
    // place, and running Init each time lets the dots follow a changed page count.
    if (executing != engine::CanvasUpdate::PostLayout) return;
    ScrollRect::Rebuild(executing);
    if (engine::Application::isPlaying() && autoInit) Init(0);
}

void PageView::GotoPage(std::int32_t pageIndex, bool anim) {
    // The drag ends even when the index is rejected below, which hands the content back to the
    // glide in LateUpdate.
    m_dragState.active = false;
    if (pageIndex == m_currentPage) return;
    engine::RectTransform* c = content.Get();
    if (!c || pageIndex < 0 || pageIndex >= c->childCount()) return;
    auto* page = dynamic_cast<engine::RectTransform*>(c->GetChild(pageIndex));
    if (!page) return;
    m_currentPage = pageIndex;
    // The content moves opposite to the page: a page at x = 640 is shown with the content at x =
    // -640.
    m_end = -page->anchoredPosition();
    _enableUpdate = true;
    onPageChange.Invoke();
    if (PageIndicator* dots = pageIndicator.Get()) dots->ShowPage(m_currentPage);
    if (!anim) {
        // A jump without animation cancels the glide, so onPageChange is raised but onScrollOver
        // is not.
        _enableUpdate = false;
        c->SetAnchoredPosition(m_end);
    }
}

void PageView::NextPage() {
    // The last page does not wrap round to the first.
    if (m_currentPage < totalPage()) GotoPage(m_currentPage + 1, true);
}

void PageView::PrevPage() {
    if (m_currentPage > 0) GotoPage(m_currentPage - 1, true);
}


void PageView::OnBeginDrag(PointerEventData& eventData) {
    if (!m_dragState.Begin(*this, eventData)) return;
    // Set at the start of the drag, so that a release that picks no new page still glides back to
    // m_end.
    _enableUpdate = true;
    ScrollRect::OnBeginDrag(eventData);
}

void PageView::OnDrag(PointerEventData& eventData) {
    if (m_dragState.Move(*this, eventData, dragEnableOutSide)) ScrollRect::OnDrag(eventData);
}

void PageView::OnEndDrag(PointerEventData& eventData) {
    // Drag end, pointer up and lost focus all lead here; End tells whether there is a drag to
    // finish.
    if (!m_dragState.End(*this, eventData)) return;
    ScrollRect::OnEndDrag(eventData);
    const engine::PagedScrollSnap::Release release =
        engine::PagedScrollSnap::Measure(*this, eventData, m_dragState.startTime, m_dragState.contentStart);
    if (!horizontal && !vertical) return;
    const int step = engine::PagedScrollSnap::Step(release, horizontal);
    if (step > 0)
        NextPage();
    else if (step < 0)
        PrevPage();
    // A page that stays is glided back to by the late update.
}

void PageView::LateUpdate() {
    // During a drag the base class moves the content; the glide must not pull against it.
    if (m_dragState.active) {
        ScrollRect::LateUpdate();
        return;
    }
    engine::RectTransform* c = content.Get();
    if (!_enableUpdate || !c || (!horizontal && !vertical)) return;
    // With pageDamp 0.2 and 100 units to go, 80 remain after one frame and 64 after two.
    const engine::PagedScrollSnap::Frame frame =
        engine::PagedScrollSnap::Glide(c->anchoredPosition(), m_end, horizontal ? 0 : 1, pageDamp, true);
    c->SetAnchoredPosition(frame.position);
    if (!frame.arrived) return;
    // Cleared before the event, so that a listener that calls GotoPage starts a glide that is not
    // switched off again.
    _enableUpdate = false;
    onScrollOver.Invoke();
}

void PageView::OnApplicationFocus(bool focus) {
    if (focus) return;
    // The release may not arrive once focus is gone, so the drag is finished with its last known
    // event.
    if (auto last = m_dragState.LoseFocus()) OnEndDrag(*last);
}

void PageView::Bind(engine::lua::ClassBuilder<PageView>& c) {
    c.Base<engine::ScrollRect>();
    c.Property("totalPage", &PageView::totalPage);
    c.Property("currentPage", &PageView::currentPage);
    c.Field("pageIndicator", &PageView::pageIndicator);
    c.Field("pageDamp", &PageView::pageDamp);
    c.Field("dragEnableOutSide", &PageView::dragEnableOutSide);
    c.Field("autoInit", &PageView::autoInit);
    c.Event("onScrollOver", &PageView::onScrollOver);
    c.Event("onPageChange", &PageView::onPageChange);
    c.Method("Init", [](PageView& v, std::int32_t page) { return v.Init(page); });
    c.Method("GotoPage", &PageView::GotoPage);
    c.Method("ShowPage", &PageView::ShowPage);
    c.Method("NextPage", &PageView::NextPage);
    c.Method("PrevPage", &PageView::PrevPage);
    c.Method("HasNextPage", &PageView::HasNextPage);
    c.Method("HasPrevPage", &PageView::HasPrevPage);
}

} // namespace MoreGame::UI
