/*
 * Turns engine log messages into coloured text in a panel, in two stages joined by a queue. The
 * subscription made in Start formats messages and puts them into two parallel lists, text and
 * kind, whether or not the panel is open. The first opening starts a routine that waits for the
 * queue to fill and empties it into the text blocks, at most once a frame. Until then the queue
 * only grows, up to its limit. The two lists must be changed together, since an entry finds its
 * colour by its index.
 */
#include "startup/devtools/ConsoleLogWindow.h"

#include "engine/assets/Resources.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/LogSubscription.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Code points of UTF-8 text.
std::size_t CharCount(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is the two bytes C3
    // A9, and only C3 adds one.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// An object whose destruction was requested can still be reached through a reference or its
// parent, so a null test alone is not enough.
bool Alive(const engine::Object* o) { return o && !o->IsDestroyRequested(); }

// The callback is taken by value because the routine outlives the call that started it; a
// reference would dangle after the first wait.
engine::Routine ShowNextFrame(ConsoleLogWindow* window, std::function<void()> show) {
    (void)window;
    co_await engine::NextFrame{};
    show();
}

engine::Routine TransferLoop(ConsoleLogWindow* window, std::function<void()> transfer) {
    for (;;) {
        // Relies on the transfer leaving the list empty; entries left behind would let this wait
        // pass again straight after the end of the frame.
        co_await engine::WaitUntil{[window] { return !window->m_logEntries.empty(); }};
        transfer();
        co_await engine::WaitForEndOfFrame{};
    }
}

} // namespace

ConsoleLogWindow::ConsoleLogWindow() = default;
ConsoleLogWindow::~ConsoleLogWindow() = default;

void ConsoleLogWindow::RegisterType() { engine::ComponentRegistry::Register<ConsoleLogWindow>("ConsoleLogWindow"); }

std::string ConsoleLogWindow::FormatEntry(const std::string& text, const std::string& stackTrace) {
    return "<b>" + text + "</b>\n<size=20>" + stackTrace + "</size>";
}

std::string ConsoleLogWindow::Colored(const std::string& entry, engine::LogType type) {
    switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Exception: return "<color=red>" + entry + "</color>";
    case engine::LogType::Warning: return "<color=yellow>" + entry + "</color>";
    case engine::LogType::Assert:
    case engine::LogType::Log: return "<color=white>" + entry + "</color>";
    }
    // Reached only for a value outside the enumeration, which is shown without colour.
    return entry;
}

void ConsoleLogWindow::Awake() {
    if (engine::Button* b = clearBtn.Get()) b->onClick.Add([this, b] { OnButtonClick(b); });
    if (engine::Button* b = closeBtn.Get()) b->onClick.Add([this, b] { OnButtonClick(b); });
    if (engine::SceneObject* panel = panelGo.Get()) panel->SetActive(false);
    // The field is among the visited ones and may come in as true. It has to agree with the panel
    // just hidden, or SetVisible(true) would return early and never open it.
    m_IsVisible = false;
    engine::SceneObject::DontDestroyOnLoad(gameObject());
}

void ConsoleLogWindow::Start() {
    m_subscription = std::make_unique<engine::LogSubscription>(
        engine::Runtime::Get(), [this](const engine::LogMessage& m) { OnLogMessage(m); });
}

// The callback holds a plain pointer to this window, so the subscription must end before the
// window goes.
void ConsoleLogWindow::OnDestroy() { m_subscription.reset(); }

void ConsoleLogWindow::OnLogMessage(const engine::LogMessage& message) {
    // The message is queued below in either case, so the error that opens the panel is also shown
    // in it.
    if (!engine::Application::isEditor() &&
        (message.type == engine::LogType::Error || message.type == engine::LogType::Exception))
        SetVisible(true);
    m_logTypeEntries.push_back(message.type);
    m_logEntries.push_back(FormatEntry(message.text, message.stackTrace));
    if (m_logEntries.size() > MAX_PENDING_ENTRIES) {
        const auto excess = static_cast<std::ptrdiff_t>(m_logEntries.size() - MAX_PENDING_ENTRIES);
        m_logEntries.erase(m_logEntries.begin(), m_logEntries.begin() + excess);
        // Drops the same number from the front of both lists to keep them matched. The min is
        // needed because both lists are public and bound to Lua, so their lengths may differ.
        m_logTypeEntries.erase(m_logTypeEntries.begin(),
                               m_logTypeEntries.begin() + std::min(excess, static_cast<std::ptrdiff_t>(
                                                                               m_logTypeEntries.size())));
    }
}

// Closing takes effect at once, opening on the next frame, while m_IsVisible changes immediately.
// Repeating the same value does nothing, so a run of errors starts just one opening routine.
void ConsoleLogWindow::SetVisible(bool visible) {
    if (visible == m_IsVisible) return;
    m_IsVisible = visible;
    if (!visible) {
        if (engine::SceneObject* panel = panelGo.Get()) panel->SetActive(false);
        return;
    }
    StartRoutine(ShowNextFrame(this, [this] {
        if (engine::SceneObject* panel = panelGo.Get()) panel->SetActive(true);
        StartTransferLoop();
    }));
}

void ConsoleLogWindow::StartTransferLoop() {
    // One loop is enough: once started it runs as long as the window exists.
    if (m_transferRunning) return;
    m_transferRunning = true;
    StartRoutine(TransferLoop(this, [this] { TransferPending(); }));
}

void ConsoleLogWindow::TransferPending() {
    const std::size_t count = std::min(m_logEntries.size(), m_logTypeEntries.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::Text* block = CurrentBlock();
        if (!block) break;
        // New text goes in front: after A and then B, the block reads B, A, older text.
        block->SetText("\n" + Colored(m_logEntries[i], m_logTypeEntries[i]) + block->text());
    }
    // Also done when no block was available; the entries left over are dropped and not tried
    // again.
    m_logEntries.clear();
    m_logTypeEntries.clear();
}

// The length is tested before an entry is added, so a block can pass the limit by one entry: at
// 9900 characters it still takes one of 500, and the entry after that goes to another block.
engine::Text* ConsoleLogWindow::CurrentBlock() {
    engine::Text* current = currentLogText.Get();
    if (Alive(current) && Alive(current->gameObject()) && CharCount(current->text()) <= MAX_BLOCK_CHARS)
        return current;
    engine::SceneObject* content = contentGo.Get();
    if (!content) return nullptr;
    std::vector<engine::SceneObject*> blocks;
    // After ClearBlocks, destroyed blocks may still be listed as children; counting them could
    // lead to reusing one that is about to vanish.
    for (engine::SceneObject* child : content->children())
        if (Alive(child)) blocks.push_back(child);
    engine::SceneObject* block = nullptr;
    if (static_cast<int>(blocks.size()) >= MAX_BLOCKS) {
        // New and reused blocks are put first, so the last sibling is the oldest.
        block = blocks.back();
        block->SetAsFirstSibling();
    } else {
        auto source = engine::Resources::Load<engine::Template>(LOG_TEXT_TEMPLATE);
        if (!source) {
            engine::Log::Error(std::string("ConsoleLogWindow: the text block template \"") + LOG_TEXT_TEMPLATE +
                               "\" could not be loaded");
            return nullptr;
        }
        block = engine::Instantiate(*source, content, false);
        block->SetAsFirstSibling();
    }
    engine::Text* text = block->GetComponent<engine::Text>();
    if (!text) text = block->GetComponentInChildren<engine::Text>(true);
    if (!text) return nullptr;
    // The list was gathered before a block was instantiated, so this is true only for a reused
    // block, whose old text must go.
    if (static_cast<int>(blocks.size()) >= MAX_BLOCKS) text->SetText("");
    currentLogText = text;
    return text;
}

void ConsoleLogWindow::OnButtonClick(engine::Button* button) {
    // The click line reaches the window a frame later, after the clearing below, so it turns up as
    // a fresh entry.
    engine::Log::Info("clicked:" + (button->gameObject() ? button->gameObject()->name : button->name));
    const bool closing = closeBtn.Get() == button;
    if (clearBtn.Get() == button || closing) ClearBlocks();
    if (closing) SetVisible(false);
}

void ConsoleLogWindow::ClearBlocks() {
    engine::SceneObject* content = contentGo.Get();
    if (!content) return;
    // Iterates over a copy, so changes to the content's children during the loop do not matter.
    const std::vector<engine::SceneObject*> blocks = content->children();
    for (engine::SceneObject* block : blocks) engine::Object::Destroy(block);
    // Makes CurrentBlock look for a block again when the next entry comes.
    currentLogText = nullptr;
}

void ConsoleLogWindow::Bind(engine::lua::ClassBuilder<ConsoleLogWindow>& c) {
    c.Base<engine::Component>();
    c.Method("SetVisible", &ConsoleLogWindow::SetVisible);
    c.Field("m_logEntries", &ConsoleLogWindow::m_logEntries);
    c.Field("m_logTypeEntries", &ConsoleLogWindow::m_logTypeEntries);
    c.Field("m_IsVisible", &ConsoleLogWindow::m_IsVisible);
    c.Field("contentGo", &ConsoleLogWindow::contentGo);
    c.Field("panelGo", &ConsoleLogWindow::panelGo);
    c.Field("clearBtn", &ConsoleLogWindow::clearBtn);
    c.Field("closeBtn", &ConsoleLogWindow::closeBtn);
}
