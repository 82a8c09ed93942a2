#pragma once
// A UI panel that shows the engine's log on the device, newest entry on top, coloured by kind. It collects
// every message from its first frame, hidden or shown; outside the development editor the first error or
// exception opens it. The text lives in at most three blocks of about 10000 characters each: when the
// newest block is full the oldest is emptied and put on top.
//
// Messages reach it on the main thread (through a log subscription), a frame after they were written, from
// whichever thread wrote them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class LogSubscription;
class SceneObject;
class Text;
} // namespace engine

class ConsoleLogWindow : public engine::Component {
public:
    static constexpr std::size_t MAX_BLOCK_CHARS = 10000;
    static constexpr int MAX_BLOCKS = 3;
    // Entries waiting to be shown (while the window was never opened, say); past this the oldest go.
    static constexpr std::size_t MAX_PENDING_ENTRIES = 1000;
    static constexpr const char* LOG_TEXT_TEMPLATE = "ConsoleLogWindow/LogText";

    // Captured but not yet shown, in capture order; the kind of each, same order.
    std::vector<std::string> m_logEntries;
    std::vector<engine::LogType> m_logTypeEntries;
    bool m_IsVisible = false;
    engine::Ref<engine::SceneObject> contentGo; // holds the text blocks, newest first
    engine::Ref<engine::SceneObject> panelGo;   // shown and hidden
    engine::Ref<engine::Button> clearBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Text> currentLogText;

    ConsoleLogWindow();
    ~ConsoleLogWindow() override;

    void SetVisible(bool visible);

    // The entry as captured, and as shown in its kind's colour.
    static std::string FormatEntry(const std::string& text, const std::string& stackTrace);
    static std::string Colored(const std::string& entry, engine::LogType type);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("m_IsVisible", m_IsVisible);
        v("contentGo", contentGo);
        v("panelGo", panelGo);
        v("clearBtn", clearBtn);
        v("closeBtn", closeBtn);
        v("currentLogText", currentLogText);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<ConsoleLogWindow>& c);

private:
    void OnLogMessage(const engine::LogMessage& message);
    void OnButtonClick(engine::Button* button);
    void ClearBlocks();
    // The block that takes the next entry; none when no block can be made.
    engine::Text* CurrentBlock();
    void TransferPending();
    void StartTransferLoop();

    std::unique_ptr<engine::LogSubscription> m_subscription;
    bool m_transferRunning = false;
};
