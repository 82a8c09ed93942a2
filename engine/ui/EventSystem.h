#pragma once
// Routes input to the UI: each frame the active input module of the current event system turns touches and
// the mouse into pointer notifications for the objects under them. One event system is current per runtime:
// the first enabled one.
#include <memory>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class BaseInputModule;
class SceneObject;

class EventSystem : public UIBehaviour {
public:
    static void Bind(engine::lua::ClassBuilder<EventSystem>& c);
    // EventSystem::current reads like a pointer to the current runtime's event system (none when there is
    // none); reaching through it when there is none throws NullReferenceError.
    struct CurrentAccessor {
        EventSystem* Get() const;
        EventSystem* operator->() const;
        operator EventSystem*() const { return Get(); }
        explicit operator bool() const { return Get() != nullptr; }
    };
    static const CurrentAccessor current;
    // Makes the event system the current one (it must be enabled to stay current).
    static void SetCurrent(EventSystem* eventSystem);
    static std::vector<EventSystem*> eventSystems();

    // Pixels a pointer must travel from the press before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Ref<SceneObject> firstSelectedGameObject;

    SceneObject* currentSelectedGameObject() const { return m_currentSelected.Get(); }
    bool alreadySelecting() const { return m_selectionGuard; }
    void SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer = nullptr);
    BaseInputModule* currentInputModule() const { return m_currentInputModule.Get(); }
    bool isFocused() const { return m_hasFocus; }

    // Every hit under the pointer, best first: overlay canvases above camera canvases, then sorting layer,
    // sorting order, draw depth (later above earlier) and distance.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
    static bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

    // Whether the pointer (-1: the left mouse button; a finger id for a touch) is over an object that was hit.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Re-reads the input modules on this object.
    void UpdateModules();
    BaseEventData& baseEventDataCache();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override { m_hasFocus = focused; }

    template <class V>
    void VisitFields(V& v) {
        v("pixelDragThreshold", pixelDragThreshold);
        v("sendNavigationEvents", sendNavigationEvents);
        v("firstSelectedGameObject", firstSelectedGameObject);
    }

private:
    void ChangeEventModule(BaseInputModule* module);

    std::vector<Ref<BaseInputModule>> m_modules;
    Ref<BaseInputModule> m_currentInputModule;
    Ref<SceneObject> m_currentSelected;
    bool m_selectionGuard = false;
    bool m_hasFocus = true;
    std::unique_ptr<BaseEventData> m_dummyData;
};

} // namespace engine
