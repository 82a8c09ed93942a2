/*
 * Turns a scroll rect into a pager. A drag moves the content freely, and its release picks
 * NextPage, PrevPage or neither; page changes go through GotoPage, which sets the target m_end,
 * and LateUpdate glides there while no drag is active. Init has to count the pages first, since
 * the range checks rely on m_totalPage.
 */
#include "toolkit/screen/UiPageView.h"

#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventListenersBind.h"
#include "engine/ui/PagedScrollSnap.h"

using engine::PointerEventData;
using engine::Vector2;

// The argument does not select a page. Empty or missing content leaves the page count and the dots
// untouched.
UiPageView* UiPageView::Init(int) {
    engine::RectTransform* c = content.Get();
    if (!c || c->childCount() == 0) return this;
    // Puts the pivot on the edge where the first page starts, left or top; horizontal wins when
    // both axes are on.
    if (horizontal)
        c->SetPivot(Vector2(0, 0.5f));
    else if (vertical)
        c->SetPivot(Vector2(0.5f, 1));
    // Holds the last page index, not the count: five children give 4, and the dots are built with
    // 4 + 1.
    m_totalPage = c->childCount() - 1;
    if (UiPageIndicator* dots = pageIndicator.Get()) {
        dots->SetIPage(this);
        dots->Build(m_totalPage + 1);
    }
    return this;
}

void UiPageView::Rebuild(engine::CanvasUpdate executing) {
    ScrollRect::Rebuild(executing);
    // Waits for the layout to finish, then runs after each such pass, so Init must stay
    // repeatable.
    if (executing == engine::CanvasUpdate::PostLayout && engine::Application::isPlaying() && autoInit) Init(0);
}

void UiPageView::GotoPage(int pageIndex, bool anim) {
    // Ends the drag even when the page is already current, so LateUpdate can glide instead of
    // following the pointer.
    m_dragState.active = false;
    if (pageIndex == m_currentPage) return;
    engine::RectTransform* c = content.Get();
    // The live child count is checked as well, because children may have been removed since Init
    // counted them.
    if (pageIndex < 0 || pageIndex > m_totalPage || !c || pageIndex >= c->childCount()) {
        engine::Log::Warning("UiPageView.GotoPage: no page " + std::to_string(pageIndex) + " (pages 0 to " +
                                 std::to_string(m_totalPage) + ")",
                             this);
        return;
    }
    m_currentPage = pageIndex;
    auto* child = dynamic_cast<engine::RectTransform*>(c->GetChild(pageIndex));
    // Content moves opposite to the page: a page at x = 800 needs the content at x = -800.
    m_end = child ? -child->anchoredPosition() : Vector2();
    _enableUpdate = true;
    // Listeners already see the new current page, but the dots have not changed yet and an
    // unanimated jump has not moved the content.
    onPageChange.Invoke();
    if (UiPageIndicator* dots = pageIndicator.Get()) dots->ShowPage(m_currentPage);
    if (!anim) {
        // With the glide switched off, a direct jump does not raise onScrollOver.
        _enableUpdate = false;
        c->SetAnchoredPosition(m_end);
    }
}

void UiPageView::NextPage() {
    if (m_currentPage < m_totalPage) GotoPage(m_currentPage + 1, true);
}

void UiPageView::PrevPage() {
    if (m_currentPage - 1 >= 0) GotoPage(m_currentPage - 1, true);
}

void UiPageView::OnBeginDrag(PointerEventData& eventData) {
    if (!m_dragState.Begin(*this, eventData)) return;
    // Arms the glide in advance, so a release that turns no page still returns the content to
    // m_end.
    _enableUpdate = true;
    ScrollRect::OnBeginDrag(eventData);
}

void UiPageView::OnDrag(PointerEventData& eventData) {
    if (m_dragState.Move(*this, eventData, dragEnableOutSide)) ScrollRect::OnDrag(eventData);
}

void UiPageView::OnEndDrag(PointerEventData& eventData) {
    // OnPointerUp and OnApplicationFocus also lead here, so this check decides whether there is
    // still a drag to finish.
    if (!m_dragState.End(*this, eventData)) return;
    ScrollRect::OnEndDrag(eventData);
    const engine::PagedScrollSnap::Release release =
        engine::PagedScrollSnap::Measure(*this, eventData, m_dragState.startTime, m_dragState.contentStart);
    // Without a scroll axis a flick turns nothing, while a slower drag counts as vertical.
    if (!horizontal && !vertical && engine::PagedScrollSnap::IsFlick(release)) return;
    const int step = engine::PagedScrollSnap::Step(release, horizontal);
    // At the last or first page these calls do nothing, and the content glides back to the current
    // page.
    if (step > 0)
        NextPage();
    else if (step < 0)
        PrevPage();
    // A page that stays is glided back to by the late update.
}

void UiPageView::LateUpdate() {
    // The base update runs only during a drag; otherwise it could move the content against the
    // glide.
    if (m_dragState.active) {
        ScrollRect::LateUpdate();
        return;
    }
    engine::RectTransform* c = content.Get();
    if (!_enableUpdate || !c || (!horizontal && !vertical)) return;
    const engine::PagedScrollSnap::Frame frame =
        engine::PagedScrollSnap::Glide(c->anchoredPosition(), m_end, horizontal ? 0 : 1, pageDamp, false);
    c->SetAnchoredPosition(frame.position);
    if (!frame.arrived) return;
    // Cleared before the event so that a listener calling GotoPage can start a new glide without
    // having it cancelled here.
    _enableUpdate = false;
    onScrollOver.Invoke();
}

void UiPageView::OnPointerUp(PointerEventData& eventData) { OnEndDrag(eventData); }

void UiPageView::OnApplicationFocus(bool focus) {
    if (focus) return;
    // A release may never arrive once focus is lost, so the drag is finished with the last pointer
    // event, if there is one.
    if (auto last = m_dragState.LoseFocus()) OnEndDrag(*last);
}

void UiPageView::Bind(engine::lua::ClassBuilder<UiPageView>& c) {
    c.Base<engine::ScrollRect>();
    c.Property("totalPage", &UiPageView::totalPage);
    c.Property("currentPage", &UiPageView::currentPage);
    c.Field("pageIndicator", &UiPageView::pageIndicator);
    c.Field("pageDamp", &UiPageView::pageDamp);
    c.Field("dragEnableOutSide", &UiPageView::dragEnableOutSide);
    c.Field("autoInit", &UiPageView::autoInit);
    c.Event("onScrollOver", &UiPageView::onScrollOver);
    c.Event("onPageChange", &UiPageView::onPageChange);
    c.Method("Init", [](UiPageView& v, int page) { return v.Init(page); });
    c.Method("GotoPage", &UiPageView::GotoPage);
    c.Method("ShowPage", &UiPageView::ShowPage);
    c.Method("NextPage", &UiPageView::NextPage);
    c.Method("PrevPage", &UiPageView::PrevPage);
    c.Method("HasNextPage", &UiPageView::HasNextPage);
    c.Method("HasPrevPage", &UiPageView::HasPrevPage);
}
