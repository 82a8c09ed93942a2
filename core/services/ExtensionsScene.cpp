// Hierarchy paths, visibility of UI rectangles and the press-and-release click.
#include <memory>

#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RectTransform.h"

// Hands back the engine's path as it stands; the transform overload puts a "/" before it, so the
// two results differ for the same object.
std::string Extensions::GetHierarchyPath(const engine::SceneObject* go) {
    if (!go) throw engine::NullReferenceError("GetHierarchyPath: the scene object is missing");
    return go->HierarchyPath();
}

// A transform without a scene object is refused like a null one, because the path is taken from
// the object.
std::string Extensions::GetHierarchyPath(const engine::Transform* transform) {
    if (!transform || !transform->gameObject())
        throw engine::NullReferenceError("GetHierarchyPath: the transform is missing");
    return "/" + transform->gameObject()->HierarchyPath();
}

// Splits the path at "/", matches the first piece against the root objects and descends one child
// per further piece. "A/B/C" looks for a root named A, then its child B, then C below that. An
// empty path, no running engine or a name that is not found gives null.
engine::Transform* Extensions::FindByHierarchyPath(const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return nullptr;

    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        // Without a further slash the piece runs to the end of the text, so even a path with no
        // slash yields one piece and pieces.front() below is valid.
        pieces.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }

    engine::Transform* current = nullptr;
    // Only roots of the active scene are tried, and the first one with the name wins; a later root
    // of the same name is not searched if the rest of the path fails.
    for (engine::SceneObject* root : runtime->Scenes().GetActiveScene().GetRootGameObjects()) {
        if (root->name == pieces.front()) {
            current = root->transform();
            break;
        }
    }
    // The test of current ends the walk at the first missing child, and null is then the result.
    for (std::size_t i = 1; current && i < pieces.size(); ++i) current = current->Find(pieces[i]);
    return current;
}

// Projects the world corners to the screen and counts those inside it. The two predicates below
// rest on this count and so throw on the same null arguments.
int Extensions::CountCornersVisibleFrom(const engine::RectTransform* rectTransform,
                                        const engine::ICameraProjection* camera) {
    if (!rectTransform) throw engine::NullReferenceError("CountCornersVisibleFrom: the rect transform is missing");
    if (!camera) throw engine::NullReferenceError("CountCornersVisibleFrom: the camera is missing");
    const engine::Rect screen(0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height()));
    int visible = 0;
    for (const engine::Vector3& corner : rectTransform->GetWorldCorners()) {
        engine::Vector3 onScreen = camera->WorldToScreenPoint(corner);
        // Only x and y take part in the test; the depth in z is dropped.
        if (screen.Contains(engine::Vector2(onScreen.x, onScreen.y))) ++visible;
    }
    return visible;
}

bool Extensions::IsFullyVisibleFrom(const engine::RectTransform* rectTransform,
                                    const engine::ICameraProjection* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) == 4;
}

// One corner inside the screen is enough. The test looks at the corners alone, not at the area
// between them.
bool Extensions::IsVisibleFrom(const engine::RectTransform* rectTransform, const engine::ICameraProjection* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) > 0;
}

void Extensions::OnUpClick(engine::SceneObject* go, ClickAction action, bool isScale) {
    if (!go) throw engine::NullReferenceError("OnUpClick: the scene object is missing");
    auto* listener = TAVRO::MODULE::EventTriggerListener::Get(go);
    // Shared, because the release handler can run many times and each completion callback needs
    // the same action after this call has returned.
    auto sharedAction = std::make_shared<ClickAction>(std::move(action));

    auto down = [isScale](engine::SceneObject* pressed, engine::PointerEventData&) {
        // isScale turns off only the shrinking; the release tween runs either way, since its
        // completion is what calls the action.
        if (!isScale) return;
        engine::Tweens::DoScale(pressed->transform(), 0.8f, 0.1f)->SetEase(engine::Ease::InBack)->SetId(CLICK_TWEEN_ID);
    };
    auto up = [sharedAction](engine::SceneObject* released, engine::PointerEventData& eventData) {
        // The input module may drop or reuse its record once the pointer is up; the action gets a copy.
        auto data = std::make_shared<engine::PointerEventData>(eventData);
        // A Ref instead of the raw pointer, because the object may be destroyed while the tween is
        // still running.
        engine::Ref<engine::SceneObject> target(released);
        engine::Tweens::DoScale(released->transform(), 1.0f, 0.1f)
            ->SetEase(engine::Ease::OutBack)
            ->SetDelay(0.1f)
            ->SetId(CLICK_TWEEN_ID)
            ->OnComplete([sharedAction, data, target] {
                // A target that is gone by now, or an empty action, ends the click without a call.
                if (engine::SceneObject* clicked = target.Get(); clicked && *sharedAction)
                    (*sharedAction)(clicked, *data);
            });
    };
    listener->SetCommonClick(down, up);
}
