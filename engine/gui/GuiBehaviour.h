#pragma once
// A component that draws with the immediate-mode interface: OnGUI runs once per frame, after LateUpdate,
// while the component is enabled on an active object.
#include "engine/scene/Component.h"

namespace engine {

class GuiSystem;

class GuiBehaviour : public Component {
public:
    GuiBehaviour();
    ~GuiBehaviour() override;

    virtual void OnGUI() {}

    // The GUI.depth this behaviour set last; the order of the next frames follows it.
    int guiDepth() const { return m_depth; }

private:
    friend class GuiSystem;
    GuiSystem* m_system = nullptr;
    int m_depth = 0;
    long long m_order = 0; // when it joined, to keep equal depths in a fixed order
};

} // namespace engine
