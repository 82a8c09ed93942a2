/*
 * Runs the immediate-mode interface: once a frame RunPass reads the pointer, calls OnGUI on each
 * live behaviour and publishes the recorded commands. Controls get an id from their call order,
 * decide clicks in ClickLogic and append a command through Record. Layout needs sizes before a
 * group's content is known, so it places entries with the measures the same group left last frame,
 * and collects new ones for the next. Begin and End calls push and pop the group, clip and scroll
 * stacks, and so must nest properly.
 */
#include "engine/gui/GuiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/GuiBehaviour.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/serial/Utf8Text.h"

namespace engine {
namespace {

// The system whose pass is running, null outside a pass. RunPass sets and restores it.
GuiSystem* g_drawing = nullptr;

// Content of groups without a height of their own (scroll views, nested vertical groups) runs down freely.
constexpr float UNBOUNDED = 1e7f;
// Pixels between neighbouring cells, not around the outside of the grid.
constexpr float GRID_SPACING = 4.0f;
// Pixels scrolled for one unit of wheel movement.
constexpr float WHEEL_PIXELS = 20.0f;

// Rectangles that do not overlap give zero width or height, never a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin());
    float y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

} // namespace

const char* GuiCommandKindName(GuiCommandKind kind) {
    switch (kind) {
        case GuiCommandKind::Box: return "Box";
        case GuiCommandKind::Label: return "Label";
        case GuiCommandKind::Button: return "Button";
        case GuiCommandKind::RepeatButton: return "RepeatButton";
        case GuiCommandKind::Toggle: return "Toggle";
        case GuiCommandKind::TextField: return "TextField";
        case GuiCommandKind::GridCell: return "GridCell";
        case GuiCommandKind::AreaBegin: return "AreaBegin";
        case GuiCommandKind::AreaEnd: return "AreaEnd";
        case GuiCommandKind::ScrollViewBegin: return "ScrollViewBegin";
        case GuiCommandKind::ScrollViewEnd: return "ScrollViewEnd";
    }
    // Reached for a value outside the enumeration; the switch has no default, so compilers can
    // warn about a kind left out.
    return "?";
}

GUIEvent& GUIEvent::current() {
    if (GuiSystem* s = GuiSystem::Drawing()) return s->event();
    // Outside a pass callers share this object. It is reset on each call, so nothing written to it
    // is seen by the next caller.
    static GUIEvent idle;
    idle = GUIEvent();
    return idle;
}

// ---- behaviours ----

GuiBehaviour::GuiBehaviour() {
    // With no current runtime m_system stays null, and the behaviour is never put on a list to
    // draw.
    m_system = GuiSystem::Current();
    if (m_system) {
        m_order = ++m_system->m_joinCounter;
        m_system->m_behaviours.push_back(this);
    }
}

GuiBehaviour::~GuiBehaviour() {
    if (m_system) {
        std::erase(m_system->m_behaviours, this);
        // A behaviour may be destroyed during its own OnGUI. The calls that follow, EndBehaviour
        // among them, test m_current for null and must not reach the dead object.
        if (m_system->m_current == this) m_system->m_current = nullptr;
    }
}

// ---- the system ----

GuiSystem* GuiSystem::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    GuiSystem& s = rt->Service<GuiSystem>();
    // Hook returns at once after the first time, so calling it on every lookup is harmless.
    s.Hook(*rt);
    return &s;
}

GuiSystem* GuiSystem::Drawing() { return g_drawing; }

void GuiSystem::Hook(Runtime& runtime) {
    // A second registration would run OnGUI twice a frame.
    if (m_hooked) return;
    m_hooked = true;
    // Before the late hooks that draw the frame, so they see this frame's commands.
    runtime.AddFrameHook(FramePhase::LateUpdate, [this] { RunPass(); }, -100);
}

GuiSystem* GuiSystem::DrawingOrWarn(const char* what) {
    GuiSystem* s = Drawing();
    if (!s) WarnOutsidePass(what);
    return s;
}

// Logs at most once per pass, since RunPass resets m_warned; outside a pass there is no such flag,
// and each call logs.
void GuiSystem::WarnOutsidePass(const char* what) {
    GuiSystem* s = g_drawing;
    if (s && s->m_warned) return;
    if (s) s->m_warned = true;
    Log::Warning(std::string(what) + ": GUI functions can only be called from inside OnGUI, in matching Begin/End pairs");
}

// Returns copies from the last finished pass. During a pass these are still the previous commands,
// as m_building is swapped in at the end.
std::vector<GuiCommand> GuiSystem::CommandsOf(GuiCommandKind kind) const {
    std::vector<GuiCommand> out;
    for (auto& c : m_commands)
        if (c.kind == kind) out.push_back(c);
    return out;
}

// Gives the first match in draw order, deepest first. The pointer leads into the command list, so
// use it before the next pass replaces that list.
const GuiCommand* GuiSystem::FindCommand(GuiCommandKind kind, std::string_view text) const {
    for (auto& c : m_commands)
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

void GuiSystem::ReadPointer() {
    Pointer p;
    InputState* in = Input::State();
    float screenHeight = static_cast<float>(Screen::height());
    if (in) {
        Vector2 pixel = in->mousePosition();
        p.down = in->GetMouseButtonDown(0);
        p.up = in->GetMouseButtonUp(0);
        p.held = in->GetMouseButton(0);
        // With mouse simulation off, the first touch replaces the mouse values. It counts as held
        // in every phase but Ended and Canceled.
        if (!in->simulateMouseWithTouches && in->touchCount() > 0) {
            const Touch& t = in->touches().front();
            pixel = t.position;
            p.down = t.phase == TouchPhase::Began;
            p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            p.held = !p.up;
        }
        // Input has y going up and the interface has y going down: on a screen 600 high, input y
        // 550 becomes 50.
        p.position = Vector2(pixel.x, screenHeight - pixel.y);
        p.wheel = in->mouseScrollDelta();
    }
    // The first pass has no earlier position, so the delta is zero rather than a jump from the
    // origin.
    p.delta = m_haveLastPosition ? p.position - m_lastPointerPosition : Vector2::zero;
    m_lastPointerPosition = p.position;
    m_haveLastPosition = true;
    m_pointer = p;

    m_event = GUIEvent();
    m_event.mousePosition = p.position;
    m_event.delta = p.delta;
    // A frame carries one event, chosen in the order press, release, drag, wheel. A wheel turn in
    // the same frame as a press is therefore not reported as ScrollWheel, and BeginScroll ignores
    // it.
    if (p.down)
        m_event.type = GUIEventType::MouseDown;
    else if (p.up)
        m_event.type = GUIEventType::MouseUp;
    else if (p.held && p.delta.SqrMagnitude() > 0.0f)
        m_event.type = GUIEventType::MouseDrag;
    else if (p.wheel.SqrMagnitude() > 0.0f) {
        m_event.type = GUIEventType::ScrollWheel;
        // The y sign is turned to match the downward y axis of the interface.
        m_event.delta = Vector2(p.wheel.x, -p.wheel.y);
    }
}

void GuiSystem::RunPass() {
    // Put back at the end, so that a pass run inside another one leaves the outer pass in place.
    GuiSystem* previous = g_drawing;
    g_drawing = this;
    m_warned = false;
    m_building.clear();
    m_measuring.clear();
    m_pressTaken = false;
    ReadPointer();

    // Works on a copy, because OnGUI may create or destroy behaviours and so change m_behaviours.
    // New ones first draw in the next pass.
    std::vector<GuiBehaviour*> order = m_behaviours;
    // Lower depth runs first: the behaviour nearest the viewer gets the first chance to take a
    // press.
    std::stable_sort(order.begin(), order.end(), [](const GuiBehaviour* a, const GuiBehaviour* b) {
        return a->m_depth != b->m_depth ? a->m_depth < b->m_depth : a->m_order < b->m_order;
    });
    // Refs instead of raw pointers, so that a behaviour destroyed by an earlier OnGUI is found to
    // be null below.
    std::vector<Ref<Component>> refs(order.begin(), order.end());
    for (auto& ref : refs) {
        auto* b = static_cast<GuiBehaviour*>(ref.Get());
        if (!b || !b->isAwake() || !b->isActiveAndEnabled() || b->IsDoomed()) continue;
        BeginBehaviour(b);
        Runtime::Guard("OnGUI", [b] { b->OnGUI(); });
        EndBehaviour();
    }

    // Clears the held control even if it was not drawn or was disabled in the frame of the
    // release.
    if (m_pointer.up) m_hot = {};
    // A press that no control took removes the keyboard focus. A press taken by a button leaves it
    // where it was.
    if (m_pointer.down && !m_pressTaken) m_focus = {};
    // The old measures are replaced as a whole, so a group not drawn this frame starts without a
    // measure when it returns.
    m_measures = std::move(m_measuring);
    m_measuring.clear();
    // Opposite to the running order: depth 5 comes before depth 0, so the nearest is drawn last,
    // on top. The sort is stable and keeps the call order within a depth.
    std::stable_sort(m_building.begin(), m_building.end(),
                     [](const GuiCommand& a, const GuiCommand& b) { return a.depth > b.depth; });
    m_commands.swap(m_building);
    g_drawing = previous;
}

void GuiSystem::BeginBehaviour(GuiBehaviour* b) {
    m_current = b;
    // Restarting the counters gives a control the same id each frame as long as OnGUI makes the
    // same calls before it. A click spans frames, so an extra control inserted between press and
    // release shifts the ids after it.
    m_controlCounter = 0;
    m_groupCounter = 0;
    // Settings left over from the previous behaviour must not leak into this one.
    color = contentColor = backgroundColor = Color::white;
    enabled = true;
    changed = false;
    Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The bottom clip is the whole screen with no offset; EndClip refuses to remove it.
    m_clips.assign(1, {screen, Vector2::zero});
    m_scrolls.clear();
    Group root;
    root.kind = Group::Kind::Root;
    root.content = screen;
    // Key 0 is the root's; EndBehaviour stores the root's measure under the same key.
    root.key = 0;
    root.last = LastMeasure(0);
    m_groups.assign(1, root);
}

void GuiSystem::EndBehaviour() {
    // Just the root group and the screen clip should be left. The stacks are cleared below in any
    // case, so an unmatched Begin does not affect the next behaviour.
    if (m_groups.size() != 1 || m_clips.size() != 1 || !m_scrolls.empty())
        Log::Warning("GUI: a Begin call of " + (m_current ? m_current->name : std::string("a behaviour")) +
                     " was not matched by its End call");
    if (!m_groups.empty() && m_current) {
        Group& root = m_groups.front();
        m_measuring[{m_current->GetInstanceID(), 0}] = root.now;
    }
    m_groups.clear();
    m_clips.clear();
    m_scrolls.clear();
    m_current = nullptr;
}

void GuiSystem::SetDepth(int d) {
    // Commands already recorded keep their old depth, later ones take the new one, and the running
    // order follows from the next pass.
    if (m_current) m_current->m_depth = d;
}

int GuiSystem::depth() const { return m_current ? m_current->m_depth : 0; }

// Each call uses up a number. Controls therefore ask for an id even when disabled; skipping it
// would renumber those that follow.
GuiSystem::ControlId GuiSystem::NextId() { return {m_current ? m_current->GetInstanceID() : 0, ++m_controlCounter}; }

Rect GuiSystem::CurrentClip() const { return m_clips.empty() ? Rect() : m_clips.back().first; }

Vector2 GuiSystem::offset() const { return m_clips.empty() ? Vector2::zero : m_clips.back().second; }

// The clip test keeps a control that is scrolled or cut out of view from reacting to the pointer.
bool GuiSystem::Hit(const Rect& r) const { return r.Contains(m_pointer.position) && CurrentClip().Contains(m_pointer.position); }

// Fills in what all commands share; the caller sets the rest through the returned reference. That
// reference points into m_building, and the next Record may move the elements, so do not keep it.
GuiCommand& GuiSystem::Record(GuiCommandKind kind, const Rect& r, std::string_view text, const GUIStyle& style) {
    GuiCommand c;
    c.kind = kind;
    c.rect = r;
    c.text = std::string(text);
    c.clip = CurrentClip();
    c.color = color;
    c.contentColor = contentColor;
    c.backgroundColor = backgroundColor;
    c.fontSize = style.EffectiveFontSize(skin.fontSize);
    c.style = style.name;
    c.depth = depth();
    c.owner = m_current ? m_current->GetInstanceID() : 0;
    c.enabled = enabled;
    c.hover = Hit(r);
    m_building.push_back(std::move(c));
    return m_building.back();
}

// Tells whether the control was clicked, which takes a press and a release both over it. The press
// stores the id in m_hot, and the release compares against it, perhaps many frames later. If both
// come in one frame, the two steps run one after the other and the click still counts.
bool GuiSystem::ClickLogic(const Rect& r, ControlId id, bool repeat, bool& pressed) {
    bool over = Hit(r);
    pressed = false;
    // A disabled control leaves before taking the press, so an overlapping control called later
    // can still have it.
    if (!enabled) return false;
    // The first enabled control under the pointer takes the press; m_pressTaken shuts out the
    // others for the rest of the pass.
    if (m_pointer.down && over && !m_pressTaken) {
        m_hot = id;
        m_pressTaken = true;
        m_event.Use();
    }
    bool mine = m_hot == id;
    // Sliding off the control while holding shows it as not pressed, and sliding back shows it
    // pressed again.
    pressed = mine && over && (m_pointer.held || m_pointer.down);
    // A repeat button returns true in every frame it is held and does not set changed. Its m_hot
    // is cleared at the end of RunPass.
    if (repeat) return pressed;
    if (m_pointer.up && mine) {
        // Released whether or not the pointer is still over the control; letting go elsewhere
        // cancels the click.
        m_hot = {};
        m_event.Use();
        if (over) {
            changed = true;
            return true;
        }
    }
    return false;
}

// ---- controls ----

void GuiSystem::DrawBox(const Rect& r, std::string_view text, const GUIStyle& style) {
    Record(GuiCommandKind::Box, r, text, style);
}

void GuiSystem::DrawLabel(const Rect& r, std::string_view text, const GUIStyle& style) {
    Record(GuiCommandKind::Label, r, text, style);
}

bool GuiSystem::DoButton(const Rect& r, std::string_view text, const GUIStyle& style, bool repeat) {
    bool pressed = false;
    bool clicked = ClickLogic(r, NextId(), repeat, pressed);
    // Recorded after ClickLogic, which supplies the pressed state.
    GuiCommand& c = Record(repeat ? GuiCommandKind::RepeatButton : GuiCommandKind::Button, r, text, style);
    c.pressed = pressed;
    return clicked;
}

bool GuiSystem::DoToggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style) {
    bool pressed = false;
    // Flipped before recording, so the command shows the new state in the frame of the click.
    if (ClickLogic(r, NextId(), false, pressed)) value = !value;
    GuiCommand& c = Record(GuiCommandKind::Toggle, r, text, style);
    c.on = value;
    c.pressed = pressed;
    return value;
}

std::string GuiSystem::DoTextField(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style) {
    ControlId id = NextId();
    bool pressed = false;
    ClickLogic(r, id, false, pressed);
    // Focus comes with the press, without waiting for the release.
    if (pressed) m_focus = id;
    std::string value = text;
    // A disabled field keeps m_focus but takes no characters until it is enabled again.
    bool focused = m_focus == id && enabled;
    if (focused) {
        InputState* in = Input::State();
        std::string typed = in ? in->inputString() : std::string();
        // Typed characters past the limit are dropped as they come, so a later backspace erases what shows.
        bool dropping = false;
        for (char ch : typed) {
            // UTF-8 bytes of the form 10xxxxxx continue a character begun earlier.
            bool continuation = (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
            if (ch == '\b') {
                utf8::PopCharacter(value);
            } else if (ch != '\n' && ch != '\r') {
                // The limit is tested at the first byte of a character, and the bytes after it
                // follow that decision, so no character is cut in half. With limit 3 and "abc",
                // typing d and then backspace drops the d and erases the c, leaving "ab". A limit
                // of 0 or less means none.
                if (!continuation) dropping = maxLength > 0 && GUIStyle::CharCount(value) >= maxLength;
                if (!dropping) value += ch;
            }
        }
        // Compares the final text, so a character typed and erased within one frame is no change.
        if (value != text) changed = true;
    }
    GuiCommand& c = Record(GuiCommandKind::TextField, r, value, style);
    c.on = focused;
    return value;
}

int GuiSystem::DoSelectionGrid(const Rect& r, int selected, const std::vector<std::string>& texts, int xCount,
                               const GUIStyle& style) {
    if (texts.empty()) return selected;
    // At least one column and no more than there are texts. Five texts with xCount 3 give 3
    // columns and (5 + 2) / 3 = 2 rows; a width of 308 leaves (308 - 8) / 3 = 100 for each cell.
    int cols = std::max(1, std::min(xCount, static_cast<int>(texts.size())));
    int rows = (static_cast<int>(texts.size()) + cols - 1) / cols;
    float w = (r.width - GRID_SPACING * (cols - 1)) / cols;
    float h = (r.height - GRID_SPACING * (rows - 1)) / rows;
    int result = selected;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        // Cells fill row by row: with 3 columns, index 4 is the second cell of the second row.
        Rect cell(r.x + (i % cols) * (w + GRID_SPACING), r.y + (i / cols) * (h + GRID_SPACING), w, h);
        bool pressed = false;
        if (ClickLogic(cell, NextId(), false, pressed)) result = i;
        GuiCommand& c = Record(GuiCommandKind::GridCell, cell, texts[i], style);
        c.index = i;
        // Marks the selection passed in, so a new choice shows once the caller passes the result
        // back.
        c.on = i == selected;
        c.pressed = pressed;
    }
    return result;
}

void GuiSystem::BeginClip(const Rect& area, const Vector2& origin) {
    // A nested clip can only shrink what is visible. The origin is stored as given, not added to
    // the outer one.
    m_clips.push_back({Intersect(CurrentClip(), area), origin});
}

void GuiSystem::EndClip() {
    // The screen clip at the bottom has to stay for CurrentClip and offset.
    if (m_clips.size() <= 1) {
        WarnOutsidePass("EndGroup");
        return;
    }
    m_clips.pop_back();
}

Vector2 GuiSystem::BeginScroll(const Rect& position, Vector2 scroll, const Vector2& contentSize, const GUIStyle& style) {
    // The wheel acts on the view under the pointer, within what the clip leaves visible.
    if (Hit(position) && m_pointer.wheel.SqrMagnitude() > 0.0f && m_event.type == GUIEventType::ScrollWheel) {
        scroll.x -= m_pointer.wheel.x * WHEEL_PIXELS;
        scroll.y -= m_pointer.wheel.y * WHEEL_PIXELS;
        m_event.Use();
    }
    // Content 500 high in a view of 200 scrolls by at most 300; content that fits does not scroll.
    Vector2 limit(std::max(0.0f, contentSize.x - position.width), std::max(0.0f, contentSize.y - position.height));
    // std::clamp would pass a NaN through, and it would then spoil every position in the view, so
    // it becomes 0.
    auto clampAxis = [](float v, float max) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, max); };
    scroll = Vector2(clampAxis(scroll.x, limit.x), clampAxis(scroll.y, limit.y));
    GuiCommand& c = Record(GuiCommandKind::ScrollViewBegin, position, {}, style);
    c.scroll = scroll;
    // The content moves against the scroll: a view at y 10 scrolled by 30 has its content at y
    // -20.
    c.contentRect = Rect(position.x - scroll.x, position.y - scroll.y, contentSize.x, contentSize.y);
    // Comes after Record, so the begin command carries the outer clip; EndScroll likewise drops
    // the clip before it records.
    BeginClip(position, Vector2(position.x - scroll.x, position.y - scroll.y));
    m_scrolls.push_back({position, scroll});
    return scroll;
}

void GuiSystem::EndScroll() {
    if (m_scrolls.empty()) {
        WarnOutsidePass("EndScrollView");
        return;
    }
    Scroll s = m_scrolls.back();
    m_scrolls.pop_back();
    EndClip();
    Record(GuiCommandKind::ScrollViewEnd, s.view, {}, GUIStyle::none()).scroll = s.scroll;
}

// ---- layout ----

GuiSystem::Options GuiSystem::Resolve(const GUILayoutOptions& options) {
    // For a kind given twice the later option wins. Callers read a stretch value below 0 as not
    // given and then use the style's setting.
    Options o;
    for (auto& opt : options) {
        switch (opt.type) {
            case GUILayoutOption::Type::FixedWidth: o.fixedW = opt.value; break;
            case GUILayoutOption::Type::FixedHeight: o.fixedH = opt.value; break;
            case GUILayoutOption::Type::MinWidth: o.minW = opt.value; break;
            case GUILayoutOption::Type::MaxWidth: o.maxW = opt.value; break;
            case GUILayoutOption::Type::MinHeight: o.minH = opt.value; break;
            case GUILayoutOption::Type::MaxHeight: o.maxH = opt.value; break;
            case GUILayoutOption::Type::StretchWidth: o.stretchW = opt.value != 0.0f ? 1 : 0; break;
            case GUILayoutOption::Type::StretchHeight: o.stretchH = opt.value != 0.0f ? 1 : 0; break;
        }
    }
    return o;
}

GuiSystem::Measure GuiSystem::LastMeasure(int key) const {
    if (!m_current) return {};
    auto it = m_measures.find({m_current->GetInstanceID(), key});
    // A group seen for the first time has no measure yet; its placement falls back on the
    // defaults.
    if (it == m_measures.end()) return {};
    Measure m = it->second;
    return m;
}

namespace {
// A limit of 0 or less is no limit. The maximum is applied last and wins a conflict: min 100 with
// max 50 gives 50.
float ClampSize(float v, float min, float max) {
    if (min > 0) v = std::max(v, min);
    if (max > 0) v = std::min(v, max);
    return std::max(0.0f, v);
}
} // namespace

// Moves the group's cursor, which is relative to its content, past the entry and its far margin.
// The next entry adds its own near margin, so margins add up and do not overlap. The cross size
// keeps the largest entry, and the count of stretchers is for sharing out space next frame.
void GuiSystem::Advance(Group& g, const Rect& entry, const RectOffset& margin, bool stretchMain) {
    if (g.horizontal) {
        g.cursor.x = entry.xMax() + margin.right - g.content.x;
        g.now.cross = std::max(g.now.cross, entry.height + margin.vertical());
    } else {
        g.cursor.y = entry.yMax() + margin.bottom - g.content.y;
        g.now.cross = std::max(g.now.cross, entry.width + margin.horizontal());
    }
    if (stretchMain) ++g.now.stretchers;
}

// Reserves the next place in the top group and returns it in screen pixels. Down a column an entry
// may fill the width; along a row it gets its natural width plus a share of what is left.
Rect GuiSystem::LayoutRect(const Vector2& natural, const GUIStyle& style, const GUILayoutOptions& options,
                           std::string_view wrapText) {
    if (m_groups.empty()) {
        WarnOutsidePass("GUILayout");
        return Rect();
    }
    Group& g = Top();
    Options o = Resolve(options);
    bool stretchW = o.stretchW >= 0 ? o.stretchW == 1 : style.stretchWidth;
    bool stretchH = o.stretchH >= 0 ? o.stretchH == 1 : style.stretchHeight;
    const RectOffset& m = style.margin;
    float x = g.content.x + g.cursor.x + m.left;
    float y = g.content.y + g.cursor.y + m.top;
    // Takes the width, since wrapped text grows taller as it gets narrower.
    auto heightFor = [&](float w) {
        if (o.fixedH > 0) return o.fixedH;
        float h = (!wrapText.empty() && style.wordWrap) ? style.CalcHeight(wrapText, w, skin.fontSize) : natural.y;
        return ClampSize(h, o.minH, o.maxH);
    };
    // The share of the group's leftover space (from its size last frame) each stretching entry gets.
    auto share = [&](float extent) {
        // With 300 available, 200 used last frame and 2 stretchers, each gets 50. An overfull
        // group gives 0.
        if (g.last.stretchers <= 0) return 0.0f;
        return std::max(0.0f, (extent - g.last.used) / g.last.stretchers);
    };
    Rect r;
    float naturalMain = 0;
    if (!g.horizontal) {
        float w = o.fixedW > 0 ? o.fixedW : (stretchW ? g.content.width - m.horizontal() : natural.x);
        w = ClampSize(w, o.minW, o.maxW);
        float h = heightFor(w);
        // The natural size is noted before any stretching. Counting the stretched size would leave
        // no space to share next frame, and sizes would jump back and forth.
        naturalMain = h + m.vertical();
        if (o.fixedH <= 0 && stretchH && g.boundedHeight) {
            // With no stretchers known from last frame, the entry takes all the space down to the
            // bottom of the group.
            float extra = g.last.stretchers > 0 ? share(g.content.height)
                                                : std::max(0.0f, g.content.yMax() - y - m.bottom - h);
            h = ClampSize(h + extra, o.minH, o.maxH);
        }
        r = Rect(x, y, w, h);
    } else {
        float w = o.fixedW > 0 ? o.fixedW : natural.x + (stretchW ? share(g.content.width) : 0.0f);
        w = ClampSize(w, o.minW, o.maxW);
        // Leaves out the stretch share, for the same reason as in a column.
        naturalMain = (o.fixedW > 0 ? o.fixedW : ClampSize(natural.x, o.minW, o.maxW)) + m.horizontal();
        float h = o.fixedH > 0 ? o.fixedH
                               : (stretchH && g.boundedHeight ? g.content.height - m.vertical() : heightFor(w));
        r = Rect(x, y, w, ClampSize(h, o.minH, o.maxH));
    }
    g.now.used += naturalMain;
    Advance(g, r, m, g.horizontal ? (stretchW && o.fixedW <= 0) : (stretchH && o.fixedH <= 0));
    return r;
}

void GuiSystem::LayoutSpace(float pixels) {
    if (m_groups.empty()) return WarnOutsidePass("GUILayout.Space");
    Group& g = Top();
    if (g.horizontal)
        g.cursor.x += pixels;
    else
        g.cursor.y += pixels;
    // Counted as used, so stretching entries do not claim this space next frame.
    g.now.used += pixels;
}

void GuiSystem::LayoutFlexibleSpace() {
    if (m_groups.empty()) return WarnOutsidePass("GUILayout.FlexibleSpace");
    Group& g = Top();
    // An empty entry that stretches along the group's direction alone. Between two fixed 50-wide
    // entries without margins in a row 300 wide, it settles at 200 from the second frame on.
    GUIStyle none;
    none.stretchWidth = g.horizontal;
    none.stretchHeight = !g.horizontal;
    LayoutRect(Vector2::zero, none, {});
}

// Computes where a nested group goes, without moving the parent's cursor; EndLayoutGroup does that
// once the real size is known. The natural size is the one measured last frame, with padding.
Rect GuiSystem::PlaceGroup(Group& parent, const Options& o, const RectOffset& m, const Measure& last, bool stretchW,
                           bool stretchH) {
    float x = parent.content.x + parent.cursor.x + m.left;
    float y = parent.content.y + parent.cursor.y + m.top;
    float w, h;
    Vector2 natural = last.size;
    if (!parent.horizontal) {
        w = o.fixedW > 0 ? o.fixedW : (stretchW ? parent.content.width - m.horizontal() : natural.x);
        h = o.fixedH > 0 ? o.fixedH : natural.y;
    } else {
        // What is left of the row, used for a group that has no measure yet.
        float remaining = parent.content.xMax() - x - m.right;
        if (o.fixedW > 0)
            w = o.fixedW;
        else if (last.size.x <= 0 && last.used <= 0)
            w = std::max(0.0f, remaining); // first frame: the rest of the row
        else
            w = natural.x + (stretchW && parent.last.stretchers > 0
                                 ? std::max(0.0f, (parent.content.width - parent.last.used) / parent.last.stretchers)
                                 : 0.0f);
        h = o.fixedH > 0 ? o.fixedH : (stretchH && parent.boundedHeight ? parent.content.height - m.vertical() : natural.y);
    }
    return Rect(x, y, ClampSize(w, o.minW, o.maxW), ClampSize(h, o.minH, o.maxH));
}

void GuiSystem::BeginLayoutGroup(bool horizontal, const GUIStyle& style, const GUILayoutOptions& options) {
    if (m_groups.empty()) return WarnOutsidePass(horizontal ? "GUILayout.BeginHorizontal" : "GUILayout.BeginVertical");
    Options o = Resolve(options);
    // Keys follow the order of calls, so groups must begin in the same order each frame to find
    // their own measures.
    int key = NextGroupKey();
    Measure last = LastMeasure(key);
    bool stretchW = o.stretchW >= 0 ? o.stretchW == 1 : style.stretchWidth;
    bool stretchH = o.stretchH >= 0 ? o.stretchH == 1 : style.stretchHeight;
    Rect placed = PlaceGroup(Top(), o, style.margin, last, stretchW, stretchH);
    // Drawn before the content so that it lies behind it, and therefore with the size from last
    // frame.
    if (style.name != "none" && !style.name.empty()) DrawBox(placed, {}, style);
    Group g;
    g.kind = Group::Kind::Plain;
    g.horizontal = horizontal;
    g.padding = style.padding;
    g.margin = style.margin;
    g.fixedWidth = o.fixedW;
    g.fixedHeight = o.fixedH;
    g.stretchWidth = stretchW;
    g.stretchHeight = stretchH;
    g.key = key;
    g.last = last;
    Rect content = style.padding.Remove(placed);
    // A row is bounded once it has a height from last frame, a column only by a fixed height.
    // Entries stretch vertically in bounded groups alone.
    g.boundedHeight = o.fixedH > 0 || (horizontal && placed.height > 0);
    if (!g.boundedHeight) content.height = UNBOUNDED;
    g.content = content;
    m_groups.push_back(g);
}

void GuiSystem::EndLayoutGroup() {
    // Checks the kind, so this cannot close an area or a scroll view opened later than the group.
    if (m_groups.size() < 2 || Top().kind != Group::Kind::Plain) return WarnOutsidePass("GUILayout.EndHorizontal/EndVertical");
    // Copied, because pop_back destroys the original.
    Group g = Top();
    m_groups.pop_back();
    Group& parent = Top();
    // The used length runs along the group's direction and the cross size across it. Padding is
    // included here, the margin is not.
    Vector2 measured = g.horizontal ? Vector2(g.now.used + g.padding.horizontal(), g.now.cross + g.padding.vertical())
                                    : Vector2(g.now.cross + g.padding.horizontal(), g.now.used + g.padding.vertical());
    Measure record = g.now;
    record.size = measured;
    if (m_current) m_measuring[{m_current->GetInstanceID(), g.key}] = record;

    Rect content = g.content;
    // Undoes the padding removal to get back the placed corner. The content height may be
    // UNBOUNDED, so the height below comes from the measured size instead.
    float x = content.x - g.padding.left;
    float y = content.y - g.padding.top;
    float placedWidth = content.width + g.padding.horizontal();
    float w = g.fixedWidth > 0 ? g.fixedWidth : (g.stretchWidth ? std::max(placedWidth, measured.x) : measured.x);
    // In a column, a stretching group keeps the width it was placed with, even if its content is
    // wider.
    if (!parent.horizontal && g.stretchWidth && g.fixedWidth <= 0) w = placedWidth;
    float h = g.fixedHeight > 0 ? g.fixedHeight : measured.y;
    Rect taken(x, y, w, h);
    // As in LayoutRect, the parent counts the natural size and not the stretched one.
    float naturalMain = (parent.horizontal ? (g.fixedWidth > 0 ? g.fixedWidth : measured.x)
                                           : (g.fixedHeight > 0 ? g.fixedHeight : measured.y)) +
                        (parent.horizontal ? g.margin.horizontal() : g.margin.vertical());
    parent.now.used += naturalMain;
    // Groups count as stretchers in a row only; PlaceGroup gives no extra height in a column.
    Advance(parent, taken, g.margin, parent.horizontal && g.stretchWidth && g.fixedWidth <= 0);
}

void GuiSystem::BeginLayoutArea(const Rect& screenRect, std::string_view text, const GUIStyle& style) {
    if (m_groups.empty()) return WarnOutsidePass("GUILayout.BeginArea");
    GuiCommand& c = Record(GuiCommandKind::AreaBegin, screenRect, text, style);
    (void)c;
    // After Record, so that AreaBegin carries the outer clip. The area's corner becomes the
    // origin.
    BeginClip(screenRect, screenRect.position());
    // An area sits at the given rectangle, so the parent group's cursor does not move for it.
    Group g;
    g.kind = Group::Kind::Area;
    g.content = style.padding.Remove(screenRect);
    g.padding = style.padding;
    g.key = NextGroupKey();
    g.last = LastMeasure(g.key);
    m_groups.push_back(g);
}

void GuiSystem::EndLayoutArea() {
    if (m_groups.size() < 2 || Top().kind != Group::Kind::Area) return WarnOutsidePass("GUILayout.EndArea");
    Group g = Top();
    m_groups.pop_back();
    // The size field is not filled in, since the area's rectangle is given; the used length and
    // stretchers are what its entries need.
    if (m_current) m_measuring[{m_current->GetInstanceID(), g.key}] = g.now;
    // Read before EndClip removes it. This is the visible part of the area, which an outer clip
    // may have cut.
    Rect area = CurrentClip();
    EndClip();
    Record(GuiCommandKind::AreaEnd, area, {}, GUIStyle::none());
}

Vector2 GuiSystem::BeginLayoutScroll(Vector2 scroll, const GUIStyle& style, const GUILayoutOptions& options) {
    if (m_groups.empty()) {
        WarnOutsidePass("GUILayout.BeginScrollView");
        return scroll;
    }
    Options o = Resolve(options);
    int key = NextGroupKey();
    Measure last = LastMeasure(key); // of the content
    Group& parent = Top();
    bool stretchW = o.stretchW >= 0 ? o.stretchW == 1 : true;
    bool stretchH = o.stretchH >= 0 ? o.stretchH == 1 : true;
    // A scroll view wants little of its own; it takes what the group leaves when it stretches.
    Vector2 natural(0.0f, parent.boundedHeight ? 0.0f : last.size.y);
    // A copy, so that scroll views stretch both ways unless an option says otherwise, whatever the
    // style holds.
    GUIStyle placement = style;
    placement.stretchWidth = stretchW;
    placement.stretchHeight = stretchH;
    Rect view = LayoutRect(natural, placement, options);
    // Without a measure the content is taken to be as large as the view, so the scroll is clamped
    // to 0 in that frame.
    Vector2 content = last.size.x > 0 || last.size.y > 0 ? last.size : view.size();
    content.x = std::max(content.x, view.width);
    scroll = BeginScroll(view, scroll, content, style);
    Group g;
    g.kind = Group::Kind::ScrollContent;
    // Uses the clamped scroll from BeginScroll, so entries are laid out already shifted. The
    // height is open, as the content may be taller than the view.
    g.content = Rect(view.x - scroll.x, view.y - scroll.y, view.width, UNBOUNDED);
    g.boundedHeight = false;
    g.key = key;
    g.last = last;
    m_groups.push_back(g);
    return scroll;
}

void GuiSystem::EndLayoutScroll() {
    if (m_groups.size() < 2 || Top().kind != Group::Kind::ScrollContent) return WarnOutsidePass("GUILayout.EndScrollView");
    Group g = Top();
    m_groups.pop_back();
    Measure record = g.now;
    // The next frame's BeginLayoutScroll takes this as the content size, from which the scroll
    // limits follow.
    record.size = Vector2(std::max(g.now.cross, g.content.width), g.now.used);
    if (m_current) m_measuring[{m_current->GetInstanceID(), g.key}] = record;
    // Removes the clip and records the end. The parent needs no advance here, because LayoutRect
    // already moved it when the view began.
    EndScroll();
}

} // namespace engine
