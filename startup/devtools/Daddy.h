#pragma once
// A full-screen developer overlay drawn with the immediate-mode interface: a grid of developer command
// buttons, and a log view filtered by kind. It opens when eight or more fingers touch the screen or when an
// error or exception is logged. One overlay per run: a second one destroys itself.
//
// Its commands are declared in the DaddyCommandRegistry (in place of a scan of marked methods); a
// declaration whose handler takes arguments or answers something is skipped with an error.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIStyle.h"
#include "engine/gui/GuiBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/Log.h"
#include "startup/devtools/CommandAttribute.h"

namespace engine {
class LogSubscription;
}

// One overlay command: the method's name, its caption, and what it runs.
struct DaddyCommandAttribute {
    std::string methodName;
    std::string msg;
    std::function<void()> CommandInvoker;
};

struct DaddyCommandDeclaration {
    std::string className;
    DaddyCommandAttribute attribute; // CommandInvoker empty: the handler has the wrong shape

    template <class F>
    static DaddyCommandDeclaration Of(std::string className, std::string methodName, std::string caption, F handler) {
        DaddyCommandDeclaration d{std::move(className), {std::move(methodName), std::move(caption), {}}};
        if constexpr (IsVoidHandler<F>()) d.attribute.CommandInvoker = std::move(handler);
        return d;
    }
};

// The overlay's declared commands (a service of the runtime), the built-in ones first.
class DaddyCommandRegistry {
public:
    DaddyCommandRegistry();
    static DaddyCommandRegistry& Instance();
    void Declare(DaddyCommandDeclaration declaration) { m_declarations.push_back(std::move(declaration)); }
    const std::vector<DaddyCommandDeclaration>& Declarations() const { return m_declarations; }

private:
    std::vector<DaddyCommandDeclaration> m_declarations;
};

// The built-in commands.
struct DaddyCommands {
    static void ShowLogWindow();  // "Show log window"
    static void HideMainWindow(); // "Hide This"
};

class Daddy : public engine::GuiBehaviour {
public:
    enum class PrintType { Error = 0, Warning = 1, Normal = 2, All = 3 };

    // Each text buffer keeps its latest entries up to this many bytes; older entries go first.
    static constexpr std::size_t MAX_BUFFER_CHARS = 100000;
    static constexpr int TOUCHES_TO_OPEN = 8;
    static constexpr const char* PREFAB = "DaddyPrefab";
    static constexpr const char* FALLBACK_OBJECT = "ScreenLogger";

    // A text that grows by whole entries and drops its oldest ones past the cap.
    struct LogBuffer {
        std::string text;
        void Append(const std::string& entry);
        void Clear();

    private:
        std::deque<std::size_t> m_entrySizes;
    };

    // The overlay in use: an existing one in the scene, else a copy of the built-in "DaddyPrefab", else a
    // new object "ScreenLogger" carrying one. Null (with an error) when none could be made.
    static Daddy* Instance();
    // The commands collected when the overlay awoke, in declaration order.
    static const std::vector<DaddyCommandAttribute>& Attributes();

    float BackgroundOpacity = 0.5f;
    engine::Color BackgroundColor = engine::Color::black;
    engine::GUIStyle styleContainer, styleButton, styleText;
    int padding = 5;
    bool destroying = false;
    int mSelect = -1;
    int mLastSelect = 0;
    PrintType mPrintType = PrintType::All;
    float heightValue = 0;
    engine::Vector2 scrollPos{1, 1};
    std::vector<std::string> inputStrs;
    LogBuffer errorLog, warningLog, normalLog, allLog;
    bool isOpen = false;
    bool isLogWindowOpen = false;

    Daddy();
    ~Daddy() override;

    void OpenOrCloseWindow(bool open) { isLogWindowOpen = open; }
    // The buffer the log view shows for mPrintType.
    const std::string& ShownLog() const;
    void ClearLogs();
    // Records one message as the overlay's capture does.
    void AddLogMessage(const engine::LogMessage& message);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;

    template <class V>
    void VisitFields(V& v) {
        v("BackgroundOpacity", BackgroundOpacity);
        v("BackgroundColor", BackgroundColor);
        v("padding", padding);
    }

    static void RegisterType();

private:
    void BuildStyles();
    void CollectCommands();
    void DrawCommandGrid();
    void DrawLogView();
    void Subscribe();

    std::unique_ptr<engine::LogSubscription> m_subscription;
    std::shared_ptr<engine::Object> m_background;
    bool m_textStyleMade = false;
};
