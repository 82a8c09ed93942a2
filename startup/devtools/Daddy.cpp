/*
 * Log messages captured by the subscription go through AddLogMessage into capped text buffers, and
 * OnGUI draws either one of those buffers or the grid of command buttons. Awake settles first
 * whether this overlay may stay, and only then subscribes, builds the styles and collects the
 * commands. A pressed button runs its invoker, and the built-in commands come back through
 * Daddy::Instance() to flip the flags that OnGUI reads. Both views share scrollPos, which new
 * messages and drags also move.
 */
#include "startup/devtools/Daddy.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUILayout.h"
#include "engine/input/Input.h"
#include "engine/runtime/LogSubscription.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "startup/devtools/Console.h"

namespace {

// The overlay of the run, and the commands it collected.
struct DaddyState {
    engine::Ref<Daddy> instance;
    bool instantiated = false;
    std::vector<DaddyCommandAttribute> attributes;
};

DaddyState& State() { return engine::Runtime::Get().Service<DaddyState>(); }

// An object may still be reachable after its destruction was requested, so a non-null pointer
// alone is not enough.
bool Alive(const engine::Object* o) { return o && !o->IsDestroyRequested(); }

// "0", "12.5": the number as short as it reads.
std::string NumberText(float value) {
    char buffer[32];
    // %g keeps six significant digits at most, so 1234567 reads 1.23457e+06 and the result fits
    // the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

} // namespace

// ---- commands ----

DaddyCommandRegistry::DaddyCommandRegistry() {
    // Declaration order becomes button order. Both handlers take no arguments and return nothing,
    // which is what lets Of() store them as invokers.
    Declare(DaddyCommandDeclaration::Of("DaddyCommands", "ShowLogWindow", "Show log window",
                                        &DaddyCommands::ShowLogWindow));
    Declare(DaddyCommandDeclaration::Of("DaddyCommands", "HideMainWindow", "Hide This",
                                        &DaddyCommands::HideMainWindow));
}

DaddyCommandRegistry& DaddyCommandRegistry::Instance() {
    return engine::Runtime::Get().Service<DaddyCommandRegistry>();
}

void DaddyCommands::ShowLogWindow() {
    if (Daddy* d = Daddy::Instance()) d->isLogWindowOpen = true;
}

void DaddyCommands::HideMainWindow() {
    if (Daddy* d = Daddy::Instance()) d->isOpen = false;
}

// ---- buffers ----

void Daddy::LogBuffer::Append(const std::string& entry) {
    // Bytes to drop are added up first and erased in one go, so the text shifts once per call.
    // With entries of 60000 and 50000 bytes the total of 110000 passes the cap, the first entry
    // goes and 50000 remain. The newest entry is always kept whole, even when it alone exceeds the
    // cap.
    text += entry;
    m_entrySizes.push_back(entry.size());
    std::size_t drop = 0;
    while (text.size() - drop > MAX_BUFFER_CHARS && m_entrySizes.size() > 1) {
        drop += m_entrySizes.front();
        m_entrySizes.pop_front();
    }
    if (drop > 0) text.erase(0, drop);
}

void Daddy::LogBuffer::Clear() {
    text.clear();
    m_entrySizes.clear();
}

// ---- the overlay ----

Daddy::Daddy() = default;
Daddy::~Daddy() = default;

void Daddy::RegisterType() { engine::ComponentRegistry::Register<Daddy>("Daddy"); }

Daddy* Daddy::Instance() {
    DaddyState& state = State();
    // The cached overlay serves until its destruction is requested; after that the search below
    // starts again.
    if (state.instantiated && Alive(state.instance.Get())) return state.instance.Get();
    Daddy* found = nullptr;
    for (Daddy* d : engine::SceneObject::FindObjectsOfType<Daddy>(true))
        if (Alive(d) && !d->destroying) {
            // An overlay marked destroying is skipped, as it has already given way to another one.
            found = d;
            break;
        }
    if (!found) {
        if (auto source = engine::Resources::Load<engine::Template>(PREFAB)) {
            if (engine::SceneObject* copy = engine::Instantiate(*source)) {
                found = copy->GetComponent<Daddy>();
                // The template may carry the component on its root or on a child, so the root is
                // tried first.
                if (!found) found = copy->GetComponentInChildren<Daddy>(true);
            }
        }
        if (!found) {
            engine::Log::Warning(std::string("Loading the default overlay template \"") + PREFAB +
                                 "\" failed; making \"" + FALLBACK_OBJECT + "\" instead");
            found = engine::SceneObject::Create(FALLBACK_OBJECT)->AddComponent<Daddy>();
        }
    }
    // A freshly made overlay can be unusable too: its Awake sets destroying when it meets another
    // live one. Nothing is cached then, so the next call tries again.
    if (!Alive(found) || found->destroying) {
        engine::Log::Error("Problem during the creation of Daddy");
        return nullptr;
    }
    state.instance = found;
    state.instantiated = true;
    return found;
}

const std::vector<DaddyCommandAttribute>& Daddy::Attributes() { return State().attributes; }

void Daddy::Awake() {
    int alive = 0;
    for (Daddy* d : engine::SceneObject::FindObjectsOfType<Daddy>(true))
        if (Alive(d) && !d->destroying) ++alive;
    // More than one live overlay means another exists besides this one. Returning here leaves the
    // newcomer without a subscription and keeps it from rebuilding the shared command list.
    if (alive > 1) {
        engine::Log::Info("Destroying Daddy Script, already exists...");
        destroying = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    // Subscribing comes before CollectCommands so that what the collection logs can be captured as
    // well.
    Subscribe();
    BuildStyles();
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    CollectCommands();
}

void Daddy::OnEnable() {
    if (!destroying) Subscribe();
}

// The subscription's callback holds this overlay's raw pointer, so it must not outlive the
// component; OnEnable subscribes again after a disable.
void Daddy::OnDisable() { m_subscription.reset(); }
void Daddy::OnDestroy() { m_subscription.reset(); }

void Daddy::Subscribe() {
    // Awake and OnEnable both call this; without the check, a second subscription would replace
    // the first for no gain.
    if (m_subscription) return;
    m_subscription = std::make_unique<engine::LogSubscription>(
        engine::Runtime::Get(), [this](const engine::LogMessage& m) { AddLogMessage(m); });
}

void Daddy::CollectCommands() {
    std::vector<DaddyCommandAttribute>& attributes = State().attributes;
    // The list lives in the run's shared state, so entries left by an earlier overlay are cleared
    // before collecting.
    attributes.clear();
    for (const DaddyCommandDeclaration& d : DaddyCommandRegistry::Instance().Declarations()) {
        if (!d.attribute.CommandInvoker) {
            engine::Log::Error("Method " + d.className + "." + d.attribute.methodName +
                               " takes the wrong arguments for a rule checker.");
            continue;
        }
        engine::Log::Info("add :" + d.attribute.msg);
        attributes.push_back(d.attribute);
    }
    // Captions are taken from the accepted commands only, so caption n always belongs to
    // attributes[n]. If the second of three declarations is rejected, buttons 0 and 1 stand for
    // the first and third.
    inputStrs.clear();
    for (const DaddyCommandAttribute& a : attributes) inputStrs.push_back(a.msg);
}

void Daddy::BuildStyles() {
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    // The opacity goes into a copy, leaving BackgroundColor as configured. Both styles share the
    // resulting one-pixel texture, and later changes to either field show only after the styles
    // are built again.
    engine::Color c = BackgroundColor;
    c.a = BackgroundOpacity;
    texture->SetPixel(0, 0, c);
    texture->Apply();
    m_background = texture;
    const auto make = [this](engine::GUIStyle& style, const engine::Color& textColor) {
        style.normal.background = m_background;
        style.normal.textColor = textColor;
        style.alignment = engine::TextAnchor::MiddleCenter;
        style.wordWrap = true;
        style.padding = engine::RectOffset(padding, padding, padding, padding);
    };
    make(styleContainer, engine::Color::green);
    make(styleButton, engine::Color::yellow);
}

void Daddy::AddLogMessage(const engine::LogMessage& m) {
    // Each message moves the view 200 units down, towards the newly appended text, whichever
    // buffer is shown.
    scrollPos.y += 200;
    const std::string body = "<b>" + m.text + "</b>\n<size=14>" + m.stackTrace + "</size>\n\n";
    const std::string when = Console::DateTimeText();
    switch (m.type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
    case engine::LogType::Assert: {
        // Each entry closes the tags it opens. Since Append drops whole entries, trimming cannot
        // leave one of these pairs half cut.
        const std::string entry = when + ":\n<color=red>" + body + "</color>";
        errorLog.Append(entry);
        allLog.Append(entry);
        break;
    }
    case engine::LogType::Warning: {
        const std::string entry = when + ":\n<color=yellow>" + body + "</color>";
        warningLog.Append(entry);
        allLog.Append(entry);
        break;
    }
    case engine::LogType::Log: {
        const std::string entry = when + ":\n<color=white>" + body + "</color>";
        normalLog.Append(entry);
        allLog.Append(entry);
        break;
    }
    }
    // Assertions are filed with the errors but do not open the overlay.
    if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) isOpen = true;
}

const std::string& Daddy::ShownLog() const {
    switch (mPrintType) {
    case PrintType::Error: return errorLog.text;
    case PrintType::Warning: return warningLog.text;
    case PrintType::Normal: return normalLog.text;
    // All leaves the switch and shares the final return.
    case PrintType::All: break;
    }
    return allLog.text;
}

void Daddy::ClearLogs() {
    errorLog.Clear();
    warningLog.Clear();
    normalLog.Clear();
    allLog.Clear();
}

void Daddy::Update() {
    if (engine::Input::touchCount() >= TOUCHES_TO_OPEN) isOpen = true;
}

void Daddy::OnGUI() {
    if (!isOpen || destroying) return;
    if (isLogWindowOpen)
        DrawLogView();
    else
        DrawCommandGrid();
    engine::GUIEvent& e = engine::GUIEvent::current();
    const engine::Rect area(1, 1, static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
    // Drags are handled after the view is drawn, so controls get the event first; Use() then marks
    // it as consumed.
    if (e.type == engine::GUIEventType::MouseDrag && area.Contains(e.mousePosition)) {
        scrollPos = scrollPos + e.delta;
        e.Use();
    }
}

void Daddy::DrawCommandGrid() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    engine::GUILayout::BeginArea(engine::Rect(1, 1, w, h), "", styleContainer);
    scrollPos = engine::GUILayout::BeginScrollView(scrollPos);
    const int before = mSelect;
    mSelect = engine::GUILayout::SelectionGrid(mSelect, inputStrs, 4, styleButton,
                                               {engine::GUILayout::MinHeight(150)});
    engine::GUILayout::EndScrollView();
    engine::GUILayout::EndArea();
    const std::vector<DaddyCommandAttribute>& attributes = Attributes();
    // Pressing button 1 changes mSelect from -1 to 1, which runs command 1. Resetting to -1
    // beforehand lets the same button register again next time. The command runs after the area is
    // closed, so it cannot disturb an open layout group.
    if (mSelect != before && mSelect >= 0 && mSelect < static_cast<int>(attributes.size())) {
        mLastSelect = mSelect;
        mSelect = -1;
        attributes[static_cast<std::size_t>(mLastSelect)].CommandInvoker();
    }
}

void Daddy::DrawLogView() {
    using engine::GUILayout;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The text style is copied from the skin once, on the first draw. Rich text must be on for the
    // colour and size tags in the entries to take effect.
    if (!m_textStyleMade) {
        styleText = engine::GUI::skin().textArea;
        styleText.richText = true;
        styleText.alignment = engine::TextAnchor::LowerLeft;
        m_textStyleMade = true;
    }
    const engine::GUILayoutOptions size = {GUILayout::Width(100), GUILayout::Height(60)};
    GUILayout::BeginArea(engine::Rect(1, 1, w - 2, 70));
    GUILayout::BeginHorizontal();
    // The buttons come before the scroll view, so a clear, a jump or a new filter already applies
    // to the text drawn below.
    if (GUILayout::Button("Clear", size)) ClearLogs();
    if (GUILayout::Button("Hide", size)) isLogWindowOpen = false;
    if (GUILayout::Button("Top", size)) scrollPos = engine::Vector2(0, 0);
    // Infinity lies beyond text of any height, so the end can be requested without measuring it.
    if (GUILayout::Button("Bottom:" + NumberText(heightValue), size))
        scrollPos = engine::Vector2(0, std::numeric_limits<float>::infinity());
    if (GUILayout::Button("Up", size)) scrollPos.y -= 50;
    if (GUILayout::Button("Down", size)) scrollPos.y += 50;
    if (GUILayout::Button("Error", size)) mPrintType = PrintType::Error;
    if (GUILayout::Button("Warning", size)) mPrintType = PrintType::Warning;
    if (GUILayout::Button("Info", size)) mPrintType = PrintType::Normal;
    if (GUILayout::Button("All", size)) mPrintType = PrintType::All;
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
    // The log area starts at 70, where the button row ends: on a screen 720 high it is 648 tall
    // and ends at 718.
    GUILayout::BeginArea(engine::Rect(1, 70, w - 2, h - 72));
    scrollPos = GUILayout::BeginScrollView(scrollPos);
    GUILayout::Label(ShownLog(), styleText);
    GUILayout::EndScrollView();
    GUILayout::EndArea();
}
