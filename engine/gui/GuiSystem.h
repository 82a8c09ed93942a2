#pragma once
// The immediate-mode interface of one runtime: a per-runtime service whose pass runs after LateUpdate
// (a LateUpdate frame hook), calls OnGUI of every enabled GuiBehaviour and records what they drew.
//
// Order: behaviours run by GUI.depth, lowest first (lowest is nearest the viewer, so it sees the pointer
// first), then in the order they were made. The recorded commands are kept back to front (highest depth
// first) for whoever draws them, until the next pass.
//
// Pointer: the mouse's left button, or the first finger when touches do not drive the mouse. A control is
// pressed when the pointer goes down on it and clicked when the pointer is released over it again; the
// control answers true in the frame of the release. Coordinates are screen pixels from the top left.
//
// Layout: GUILayout places controls one after the other in vertical and horizontal groups with the fixed
// text metrics of GUIStyle. Space that only the whole group knows (FlexibleSpace, controls that stretch
// across a horizontal group, scroll limits) is shared out from the group's size in the previous frame.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUILayoutOption.h"
#include "engine/gui/GUISkin.h"
#include "engine/gui/GuiCommand.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class GuiBehaviour;
class Runtime;

class GuiSystem {
public:
    GuiSystem() = default;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    // The system of the current runtime, hooked into its frame; null without a runtime.
    static GuiSystem* Current();
    // The system whose pass is running; null outside OnGUI.
    static GuiSystem* Drawing();
    // The same, warning (as WarnOutsidePass does) when there is none.
    static GuiSystem* DrawingOrWarn(const char* what);

    // The commands of the last pass, back to front.
    const std::vector<GuiCommand>& commands() const { return m_commands; }
    std::vector<GuiCommand> CommandsOf(GuiCommandKind kind) const;
    // The first command of the last pass with that kind and text, or null.
    const GuiCommand* FindCommand(GuiCommandKind kind, std::string_view text) const;

    GUISkin skin;

    // ---- the pass; called by the frame hook ----
    void RunPass();

    // ---- state the GUI facade reads and writes during OnGUI ----
    Color color = Color::white;
    Color contentColor = Color::white;
    Color backgroundColor = Color::white;
    bool enabled = true;
    bool changed = false;
    void SetDepth(int depth);
    int depth() const;
    GUIEvent& event() { return m_event; }

    // ---- controls at absolute rectangles (the GUI facade adds its group offset) ----
    void DrawBox(const Rect& r, std::string_view text, const GUIStyle& style);
    void DrawLabel(const Rect& r, std::string_view text, const GUIStyle& style);
    bool DoButton(const Rect& r, std::string_view text, const GUIStyle& style, bool repeat);
    bool DoToggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style);
    std::string DoTextField(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style);
    int DoSelectionGrid(const Rect& r, int selected, const std::vector<std::string>& texts, int xCount,
                        const GUIStyle& style);
    void BeginClip(const Rect& area, const Vector2& offset); // a group: clip and origin
    void EndClip();
    Vector2 offset() const;
    // A scroll view at an absolute rectangle over content of the given size.
    Vector2 BeginScroll(const Rect& position, Vector2 scroll, const Vector2& contentSize, const GUIStyle& style);
    void EndScroll();

    // ---- layout ----
    Rect LayoutRect(const Vector2& natural, const GUIStyle& style, const GUILayoutOptions& options,
                    std::string_view wrapText = {});
    void LayoutSpace(float pixels);
    void LayoutFlexibleSpace();
    void BeginLayoutGroup(bool horizontal, const GUIStyle& style, const GUILayoutOptions& options);
    void EndLayoutGroup();
    void BeginLayoutArea(const Rect& screenRect, std::string_view text, const GUIStyle& style);
    void EndLayoutArea();
    Vector2 BeginLayoutScroll(Vector2 scroll, const GUIStyle& style, const GUILayoutOptions& options);
    void EndLayoutScroll();

    // Warns once per pass about a call outside OnGUI or an unbalanced group.
    static void WarnOutsidePass(const char* what);

private:
    friend class GuiBehaviour;
    struct Pointer {
        Vector2 position;
        Vector2 delta;
        Vector2 wheel;
        bool down = false, up = false, held = false;
    };
    struct Measure {
        float used = 0;      // along the group's axis: sizes and margins of the entries
        float cross = 0;     // the largest entry across it
        int stretchers = 0;  // entries that share the leftover space
        Vector2 size;        // what the group took in its parent
    };
    struct Group {
        enum class Kind { Root, Area, Plain, ScrollContent } kind = Kind::Plain;
        bool horizontal = false;
        Rect content;         // where the entries go; height may be unbounded
        bool boundedHeight = true;
        Vector2 cursor;       // from the content's corner
        RectOffset padding;
        RectOffset margin;    // of the group in its parent
        float fixedWidth = 0, fixedHeight = 0;
        bool stretchWidth = true, stretchHeight = false;
        int key = 0;
        Measure last, now;
    };
    struct Scroll {
        Rect view;
        Vector2 scroll;
    };
    struct ControlId {
        int owner = 0;
        int index = -1;
        bool operator==(const ControlId&) const = default;
    };
    struct Options {
        float fixedW = 0, fixedH = 0, minW = 0, maxW = 0, minH = 0, maxH = 0;
        int stretchW = -1, stretchH = -1; // -1: the style decides
    };

    void Hook(Runtime& runtime);
    void ReadPointer();
    void BeginBehaviour(GuiBehaviour* b);
    void EndBehaviour();
    ControlId NextId();
    bool Hit(const Rect& r) const;
    Rect CurrentClip() const;
    GuiCommand& Record(GuiCommandKind kind, const Rect& r, std::string_view text, const GUIStyle& style);
    // The button behaviour shared by the clickable controls: true on the release of a press it took.
    bool ClickLogic(const Rect& r, ControlId id, bool repeat, bool& pressed);
    static Options Resolve(const GUILayoutOptions& options);
    Group& Top() { return m_groups.back(); }
    int NextGroupKey() { return ++m_groupCounter; }
    Measure LastMeasure(int key) const;
    void Advance(Group& parent, const Rect& entry, const RectOffset& margin, bool stretchMain);
    Rect PlaceGroup(Group& parent, const Options& o, const RectOffset& margin, const Measure& last, bool stretchW,
                    bool stretchH);

    bool m_hooked = false;
    std::vector<GuiBehaviour*> m_behaviours;
    long long m_joinCounter = 0;
    std::vector<GuiCommand> m_commands;
    std::vector<GuiCommand> m_building;

    Pointer m_pointer;
    Vector2 m_lastPointerPosition;
    bool m_haveLastPosition = false;
    GUIEvent m_event;
    ControlId m_hot;       // the control the pointer went down on
    ControlId m_focus;     // the text field taking typed text
    bool m_pressTaken = false;

    GuiBehaviour* m_current = nullptr;
    int m_controlCounter = 0;
    int m_groupCounter = 0;
    std::vector<Group> m_groups;
    std::vector<std::pair<Rect, Vector2>> m_clips; // clip rect, origin
    std::vector<Scroll> m_scrolls;
    std::map<std::pair<int, int>, Measure> m_measures, m_measuring; // (owner, group key)
    bool m_warned = false;
};

} // namespace engine
