/*
 * Keeps the list of enabled event systems for a runtime, and lets the one at the front choose an
 * input module and run it each frame. Enabling appends to the list, disabling removes, and
 * SetCurrent moves an entry to the front, so list order alone decides which system is current. The
 * same class owns the selection, with its deselect and select notifications, and gathers raycast
 * hits from the raycasters and root canvases into one sorted list. Module lists, selection and
 * hits are held through Ref, and dead entries are skipped or pruned on use.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RaycasterManager.h"

namespace engine {

namespace {
// The enabled event systems of a runtime; the first is current.
struct EventSystemList {
    std::vector<Ref<EventSystem>> systems;
    void Prune() {
        std::erase_if(systems, [](const Ref<EventSystem>& e) { return !e; });
    }
};

// Null without a current runtime, even when create is true. Lookups pass false so that merely
// asking does not create the list, and must handle null; only enabling and SetCurrent pass true.
EventSystemList* List(bool create) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    return create ? &rt->Service<EventSystemList>() : rt->FindService<EventSystemList>();
}
} // namespace

const EventSystem::CurrentAccessor EventSystem::current{};

EventSystem* EventSystem::CurrentAccessor::Get() const {
    EventSystemList* list = List(false);
    if (!list) return nullptr;
    // Destroyed systems are dropped first, so the front entry is a live one.
    list->Prune();
    return list->systems.empty() ? nullptr : list->systems.front().Get();
}

EventSystem* EventSystem::CurrentAccessor::operator->() const {
    EventSystem* es = Get();
    if (!es) throw NullReferenceError("There is no current event system");
    return es;
}

void EventSystem::SetCurrent(EventSystem* eventSystem) {
    EventSystemList* list = List(true);
    if (!list || !eventSystem) return;
    // The old entry is removed before the insert so that no system is listed twice. With A, B, C
    // in the list, SetCurrent(C) gives C, A, B. Passing null changes nothing.
    std::erase_if(list->systems, [eventSystem](const Ref<EventSystem>& e) { return !e || e.Get() == eventSystem; });
    list->systems.insert(list->systems.begin(), Ref<EventSystem>(eventSystem));
}

// Same order as the list, so the first element is the current system.
std::vector<EventSystem*> EventSystem::eventSystems() {
    std::vector<EventSystem*> out;
    if (EventSystemList* list = List(false))
        for (auto& e : list->systems)
            if (EventSystem* p = e.Get()) out.push_back(p);
    return out;
}

void EventSystem::OnEnable() {
    if (EventSystemList* list = List(true)) {
        list->Prune();
        auto it = std::find_if(list->systems.begin(), list->systems.end(), [this](auto& e) { return e.Get() == this; });
        // Appended at the end, so a newly enabled system does not displace the current one. The
        // search above covers a system that SetCurrent had already listed.
        if (it == list->systems.end()) list->systems.emplace_back(this);
    }
    UpdateModules();
}

// The active module is shut down before the system leaves the list; the next entry, if there is
// one, then becomes current. The selected object is left as it is.
void EventSystem::OnDisable() {
    if (BaseInputModule* m = m_currentInputModule.Get()) {
        Runtime::Guard("Input module", [m] { m->DeactivateModule(); });
        m_currentInputModule = nullptr;
    }
    if (EventSystemList* list = List(false))
        std::erase_if(list->systems, [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; });
}

void EventSystem::Start() {
    if (SceneObject* first = firstSelectedGameObject.Get()) SetSelectedGameObject(first);
}

// Rebuilds the list from scratch in component order, which is also the priority order when Update
// picks a module.
void EventSystem::UpdateModules() {
    m_modules.clear();
    if (!gameObject()) return;
    for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
        if (m->IsActive()) m_modules.emplace_back(m);
}

// One record, made on first use and shared by all callers: each call clears its used flag, so a
// reference kept from an earlier call sees the change.
BaseEventData& EventSystem::baseEventDataCache() {
    if (!m_dummyData) m_dummyData = std::make_unique<BaseEventData>(this);
    m_dummyData->Reset();
    return *m_dummyData;
}

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer) {
    // Handlers run while the guard is set. A deselect or select handler that tries to change the
    // selection again is refused with an error, and the outer change carries on.
    if (m_selectionGuard) {
        Log::Error("Attempting to select " + (selected ? selected->name : std::string("nothing")) +
                   " while already selecting an object.");
        return;
    }
    // Selecting the object that is already selected sends no notifications.
    if (selected == m_currentSelected.Get()) return;
    m_selectionGuard = true;
    BaseEventData& data = pointer ? *pointer : baseEventDataCache();
    // The order matters to handlers: during deselect, currentSelectedGameObject still answers the
    // old object, and during select it already answers the new one.
    ExecuteEvents::ExecuteHierarchy(m_currentSelected.Get(), data, ExecuteEvents::deselectHandler);
    m_currentSelected = Ref<SceneObject>(selected);
    ExecuteEvents::ExecuteHierarchy(selected, data, ExecuteEvents::selectHandler);
    m_selectionGuard = false;
}

// True when lhs belongs in front of rhs. The first difference found decides, and larger values win
// except for distance and index, where the smaller comes first.
bool EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
    if (lhs.moduleKey != rhs.moduleKey) {
        // Camera depth counts only when both hits have one and they come from different cameras;
        // otherwise the module priorities decide. For example, depths 2 and 1 from two cameras put
        // the hit with 2 in front.
        if (lhs.hasCameraDepth && rhs.hasCameraDepth && !(lhs.eventCamera == rhs.eventCamera) &&
            lhs.cameraDepth != rhs.cameraDepth)
            return lhs.cameraDepth > rhs.cameraDepth;
        if (lhs.sortOrderPriority != rhs.sortOrderPriority) return lhs.sortOrderPriority > rhs.sortOrderPriority;
        if (lhs.renderOrderPriority != rhs.renderOrderPriority) return lhs.renderOrderPriority > rhs.renderOrderPriority;
    }
    if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
    if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
    // Depth is compared only within one module. Hits from different modules with depths 5 and 3
    // skip this line and are ordered by distance.
    if (lhs.depth != rhs.depth && lhs.moduleKey == rhs.moduleKey) return lhs.depth > rhs.depth;
    if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
    return lhs.index < rhs.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) {
    raycastResults.clear();
    std::vector<const Canvas*> covered;
    if (RaycasterManager* manager = RaycasterManager::Current())
        for (BaseRaycaster* r : manager->raycasters()) {
            if (!r->IsActive()) continue;
            r->Raycast(eventData, raycastResults);
            // Remembers canvases that have been cast through their own raycaster; without this the
            // loop below would cast them again and list their hits twice.
            if (auto* gr = dynamic_cast<GraphicRaycaster*>(r)) covered.push_back(gr->canvas());
        }
    if (CanvasRegistry* canvases = CanvasRegistry::Existing())
        for (Canvas* c : canvases->rootCanvases())
            if (std::find(covered.begin(), covered.end(), c) == covered.end())
                GraphicRaycaster::RaycastCanvas(c, eventData, raycastResults, true, nullptr);
    // Hits that compare as equal keep the order in which they were gathered.
    std::stable_sort(raycastResults.begin(), raycastResults.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = m_currentInputModule.Get();
    return m && m->IsPointerOverGameObject(pointerId);
}

// The old module is deactivated before the new one is activated, and the stored module changes
// last, so currentInputModule still answers the old one inside ActivateModule.
void EventSystem::ChangeEventModule(BaseInputModule* module) {
    if (m_currentInputModule.Get() == module) return;
    if (BaseInputModule* old = m_currentInputModule.Get()) Runtime::Guard("Input module", [old] { old->DeactivateModule(); });
    if (module) Runtime::Guard("Input module", [module] { module->ActivateModule(); });
    m_currentInputModule = Ref<BaseInputModule>(module);
}

void EventSystem::Update() {
    // Only the current system drives input; other enabled ones wait here until they reach the
    // front of the list.
    if (current.Get() != this) return;
    UpdateModules();
    // Every active module is updated, not just the chosen one, before any is asked whether it
    // wants to take over. Each loop resolves the Ref again because a module may be gone after an
    // earlier callback.
    for (auto& m : m_modules)
        if (BaseInputModule* p = m.Get()) Runtime::Guard("Input module", [p] { p->UpdateModule(); });
    BaseInputModule* chosen = nullptr;
    for (auto& m : m_modules)
        if (BaseInputModule* p = m.Get(); p && p->IsModuleSupported() && p->ShouldActivateModule()) {
            chosen = p;
            break;
        }
    // Fallback for when no module asks to activate and none is running: take the first supported
    // one. If a module is already running, it stays.
    if (!chosen && !m_currentInputModule)
        for (auto& m : m_modules)
            if (BaseInputModule* p = m.Get(); p && p->IsModuleSupported()) {
                chosen = p;
                break;
            }
    if (chosen) ChangeEventModule(chosen);
    // A module that just became active processes this frame too, so the first press is not lost.
    if (BaseInputModule* m = m_currentInputModule.Get()) Runtime::Guard("Input module", [m] { m->Process(); });
}

void EventSystem::Bind(lua::ClassBuilder<EventSystem>& c) {
    c.Base<UIBehaviour>();
    // Assigning goes through SetCurrent, so a null value leaves the current system in place.
    c.StaticProperty(
        "current", [] { return EventSystem::current.Get(); }, [](EventSystem* e) { EventSystem::SetCurrent(e); });
    c.Static("SetCurrent", &EventSystem::SetCurrent);
    c.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    c.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    c.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
    c.Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject);
    c.Property("alreadySelecting", &EventSystem::alreadySelecting);
    c.Property("currentInputModule", &EventSystem::currentInputModule);
    c.Property("isFocused", &EventSystem::isFocused);
    // The event data argument is not offered to scripts, so this route uses the cached record.
    c.Method("SetSelectedGameObject", [](EventSystem& e, SceneObject* selected) { e.SetSelectedGameObject(selected); });
    c.Method("IsPointerOverGameObject", [](const EventSystem& e, std::optional<int> pointerId) {
        // An omitted pointer id means -1, matching the C++ default.
        return e.IsPointerOverGameObject(pointerId.value_or(-1));
    });
    // Answers the hits as a list, best first.
    c.Method("RaycastAll", [](EventSystem& e, const PointerEventData& data) {
        std::vector<RaycastResult> hits;
        e.RaycastAll(data, hits);
        return hits;
    });
    c.Static("RaycastComparer", &EventSystem::RaycastComparer);
}

} // namespace engine
