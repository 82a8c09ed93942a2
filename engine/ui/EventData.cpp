#include "engine/ui/EventData.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

BaseInputModule* BaseEventData::currentInputModule() const {
    return m_eventSystem ? m_eventSystem->currentInputModule() : nullptr;
}

SceneObject* BaseEventData::selectedObject() const {
    return m_eventSystem ? m_eventSystem->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(SceneObject* object) {
    if (m_eventSystem) m_eventSystem->SetSelectedGameObject(object, this);
}

void PointerEventData::SetPointerPress(SceneObject* object) {
    if (pointerPress.Get() == object) return;
    lastPress = pointerPress;
    pointerPress = Ref<SceneObject>(object);
}

} // namespace engine
