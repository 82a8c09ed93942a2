/*
 * Finds the topmost rect of each registered controller's layout and runs four passes over it:
 * calculate and control for the horizontal axis, then both again for the vertical. Controllers
 * register themselves in a list kept by the current runtime, and without a runtime these calls do
 * nothing. RebuildAll turns that list into distinct roots, while ForceRebuildLayoutImmediate
 * handles a single one. Disabled components and inactive objects are left out.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Returns a separate list, so the layout calls made while walking it can't disturb the iteration
// if the object's components change.
template <class I>
std::vector<Component*> Enabled(SceneObject* o) {
    std::vector<Component*> out;
    for (Component* c : o->components())
        if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

bool HasLayoutGroup(SceneObject* o) { return !Enabled<ILayoutGroup>(o).empty(); }

void Calculate(SceneObject* o, bool horizontal) {
    if (!o->activeInHierarchy() || !dynamic_cast<RectTransform*>(o->transform())) return;
    auto elements = Enabled<ILayoutElement>(o);
    // Below an object that neither reports sizes nor arranges children nothing concerns this layout.
    if (elements.empty() && !HasLayoutGroup(o)) return;
    // A copy, since the calls below may change the hierarchy. Children are calculated before this
    // object's own elements because a group sums up sizes its children must already have.
    auto kids = o->children();
    for (SceneObject* child : kids) Calculate(child, horizontal);
    for (Component* c : elements) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        Runtime::Guard("Layout", [e, horizontal] {
            if (horizontal)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        });
    }
}

// Stops at an object without an enabled controller, unlike Calculate, which continues through
// objects that only report sizes. A group further down is therefore not arranged from here;
// LayoutRootOf gives it a root of its own.
void Control(SceneObject* o, bool horizontal) {
    if (!o->activeInHierarchy() || !dynamic_cast<RectTransform*>(o->transform())) return;
    auto controllers = Enabled<ILayoutController>(o);
    if (controllers.empty()) return;
    auto run = [horizontal](Component* c) {
        auto* lc = dynamic_cast<ILayoutController*>(c);
        Runtime::Guard("Layout", [lc, horizontal] {
            if (horizontal)
                lc->SetLayoutHorizontal();
            else
                lc->SetLayoutVertical();
        });
    };
    // A controller that sizes its own rect goes before those that arrange children inside it.
    for (Component* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (Component* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    auto kids = o->children();
    for (SceneObject* child : kids) Control(child, horizontal);
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || !layoutRoot->gameObject()) return;
    SceneObject* o = layoutRoot->gameObject();
    Calculate(o, true);
    Control(o, true);
    Calculate(o, false);
    Control(o, false);
}

// Climbs only while each direct parent has an enabled group. If A and B are groups and C sits in B
// inside A, the root is A; if B's group is disabled, C is its own root. The result is null when
// the root has no RectTransform.
RectTransform* LayoutRebuilder::LayoutRootOf(Component* controller) {
    if (!controller || !controller->gameObject()) return nullptr;
    SceneObject* root = controller->gameObject();
    while (root->parent() && HasLayoutGroup(root->parent()) && dynamic_cast<RectTransform*>(root->parent()->transform()))
        root = root->parent();
    return dynamic_cast<RectTransform*>(root->transform());
}

// Registering twice keeps a single entry.
void LayoutRebuilder::Register(Component* controller) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    auto& list = rt->Service<Registry>().controllers;
    for (auto& c : list)
        if (c.Get() == controller) return;
    list.emplace_back(controller);
}

// Also drops entries whose component is gone, so the list doesn't collect dead references.
void LayoutRebuilder::Unregister(Component* controller) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    if (auto* reg = rt->FindService<Registry>())
        std::erase_if(reg->controllers, [controller](const Ref<Component>& c) { return !c || c.Get() == controller; });
}

void LayoutRebuilder::RebuildAll() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    auto* reg = rt->FindService<Registry>();
    if (!reg || reg->controllers.empty()) return;
    std::vector<RectTransform*> roots;
    auto controllers = reg->controllers;
    // Controllers that share a root add it once, so a panel with ten nested groups is laid out
    // once per call.
    for (auto& c : controllers)
        if (Component* p = c.Get(); p && p->isActiveAndEnabled())
            if (RectTransform* root = LayoutRootOf(p); root && std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(root);
    // Outer layouts first: an inner root takes the size the outer one gave it.
    auto depth = [](RectTransform* r) {
        // Counts the object itself, so an object without a parent has depth 1. The stable sort
        // keeps registration order among roots of equal depth.
        int d = 0;
        for (SceneObject* o = r->gameObject(); o; o = o->parent()) ++d;
        return d;
    };
    std::stable_sort(roots.begin(), roots.end(), [&](RectTransform* a, RectTransform* b) { return depth(a) < depth(b); });
    for (RectTransform* root : roots) ForceRebuildLayoutImmediate(root);
}

void LayoutRebuilder::Bind(lua::ClassBuilder<LayoutRebuilder>& c) {
    c.Static("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate);
}

} // namespace engine
