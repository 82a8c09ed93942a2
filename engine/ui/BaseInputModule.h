#pragma once
// Turns one kind of input into event system notifications; the event system runs its active module once per
// frame.
#include <memory>
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem;
class SceneObject;

class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsPointerOverGameObject(int) const { return false; }

    EventSystem* eventSystem() const;

    // The first hit that has an object.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that is an ancestor of (or is) both; none when they share no root.
    static SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Sends exit to the objects the pointer left and enter to those it entered, up to their common parent.
    void HandlePointerExitAndEnter(PointerEventData& currentPointerData, SceneObject* newEnterTarget);
    BaseEventData& GetBaseEventData();
    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);

    std::vector<RaycastResult> m_RaycastResultCache;

private:
    std::unique_ptr<BaseEventData> m_baseEventData;
    std::unique_ptr<AxisEventData> m_axisEventData;
};

} // namespace engine
