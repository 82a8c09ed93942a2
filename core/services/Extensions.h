#pragma once
// Small functions shared by the shell's screens, the promotion screens, the package layer and the scripts:
// hierarchy paths, atlas cut-outs, fitting a picture into a box, array and list helpers, directory removal and
// merge, the date stamp of hot-fix tasks, on-screen visibility of UI rectangles and the press-and-release click.
//
// Failures are not caught here: a missing object or collection, a piece that is not a number or a file-system
// error throws to the caller (NullReferenceError, std::invalid_argument, std::out_of_range,
// std::filesystem::filesystem_error). Scripts reach ToFloatArray, ToIntArray, DeleteDirectory and
// MoveDirectory; everything else is for compiled callers.
#include <chrono>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/ExtensionsDistinctBy.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class ICameraProjection;
class PointerEventData;
class RectTransform;
class Texture;
class Texture2D;
class Transform;
} // namespace engine
namespace engine::skeleton {
class SkeletonGraphic;
} // namespace engine::skeleton

class Extensions {
public:
    using ClickAction = std::function<void(engine::SceneObject* go, engine::PointerEventData& eventData)>;

    // ---- scene hierarchy ----
    // "Root/Child/Leaf" for an object; "/Root/Child/Leaf" for a transform.
    static std::string GetHierarchyPath(const engine::SceneObject* go);
    static std::string GetHierarchyPath(const engine::Transform* transform);
    // Walks a path of the object form from the active scene's roots; none for an empty path, an unknown piece
    // or a path of the transform form (its first piece is empty).
    static engine::Transform* FindByHierarchyPath(const std::string& path);

    template <class T>
    static T* GetOrAddComponent(const engine::Component* component) {
        if (!component || !component->gameObject())
            throw engine::NullReferenceError("GetOrAddComponent: the component is missing");
        engine::SceneObject* go = component->gameObject();
        if (T* existing = go->GetComponent<T>()) return existing;
        return go->AddComponent<T>();
    }

    // ---- pictures ----
    // The block of the atlas at rect (truncated to whole pixels), read over fullWidth pixels per row; rows
    // and columns past the atlas edge repeat the last one. None for an empty block.
    static std::shared_ptr<engine::Texture2D> CreateTextureFromAtlas(const engine::Texture2D* atlas,
                                                                     const engine::Rect& rect, int fullWidth,
                                                                     int fullHeight);
    // The picture fitted into a width x height box, scaled and centred; rotate swaps the picture's aspect.
    static engine::Rect BestFit(const engine::Texture* picture, float width, float height, float scale,
                                bool rotate);
    // Same length; elements that are no 2D texture become none.
    static std::vector<std::shared_ptr<engine::Texture2D>> ToTextureArray(
        const std::vector<std::shared_ptr<engine::Object>>& list);

    // ---- skeletons ----
    // Shows the named skin on the graphic's own skeleton (the shared data is not changed), puts its slots to
    // the setup pose, re-applies the graphic's animation state and rebuilds its mesh. A skin name the data
    // lacks logs a warning and keeps the skin shown.
    static void ChangeSkin(engine::skeleton::SkeletonGraphic* graphic, const std::string& skinName);

    // ---- collections ----
    // A missing collection (a null pointer) is empty.
    template <class C>
    static bool IsEmpty(const C* collection) {
        return !collection || std::empty(*collection);
    }
    template <class C>
    static bool IsEmpty(const std::shared_ptr<C>& collection) {
        return IsEmpty(collection.get());
    }
    template <class C>
        requires requires(const C& c) { std::empty(c); }
    static bool IsEmpty(const C& collection) {
        return std::empty(collection);
    }
    template <class C>
    static bool IsNotEmpty(const C& collection) {
        return !IsEmpty(collection);
    }

    // An element at a uniformly random index from the engine's random source; the default value for an
    // empty list, without drawing a number.
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // length elements from offset; a block that does not lie inside the array throws std::out_of_range.
    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& data, int offset, int length) {
        if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) > data.size() ||
            static_cast<std::size_t>(length) > data.size() - static_cast<std::size_t>(offset))
            throw std::out_of_range("SubArray: " + std::to_string(length) + " elements from " +
                                    std::to_string(offset) + " do not fit in an array of " +
                                    std::to_string(data.size()));
        return std::vector<T>(data.begin() + offset, data.begin() + offset + length);
    }

    // The elements in source order whose key no earlier element produced; evaluated as it is iterated.
    template <std::ranges::viewable_range R, class KeyFn>
    static auto DistinctBy(R&& source, KeyFn keySelector) {
        return DistinctBySequence<DistinctBySource<R>, KeyFn>(DistinctBySource<R>(std::forward<R>(source)),
                                                              std::move(keySelector));
    }

    // ---- text ----
    // The text split at every delimiter (empty pieces kept), each piece parsed as a number; the text forms
    // take the delimiter text's first character.
    static std::vector<float> ToFloatArray(const std::string& text, char delimiter);
    static std::vector<float> ToFloatArray(const std::string& text, const std::string& delimiter);
    // As ToFloatArray, logging "===>" + piece + "    with " + delimiter for every piece.
    static std::vector<int> ToIntArray(const std::string& text, char delimiter);
    static std::vector<int> ToIntArray(const std::string& text, const std::string& delimiter);
    // Year, month, day, hour, minute, second: "20200307093005"; the time point form uses the local time.
    static std::string GetTavroDateString(const std::tm& dateTime);
    static std::string GetTavroDateString(std::chrono::system_clock::time_point dateTime);

    // ---- files ----
    // Removes the directory with everything in it, read-only entries included. Symbolic links are removed as
    // links: nothing outside the directory is touched.
    static void DeleteDirectory(const std::string& path);
    // Merges the source tree into the target: every file lands at its path relative to the source, replacing
    // a file already there; missing folders are made; then the source is removed. Folders without files are
    // not made in the target. Throws, before anything moves, when the target is the source or lies inside
    // it; stops at the first file that cannot move, leaving the source in place.
    static void MoveDirectory(const std::string& source, const std::string& target);

    // ---- rectangles and visibility ----
    // From the larger minimum corner to the smaller maximum corner; a negative size when they do not overlap.
    static engine::Rect IntersectionWith(const engine::Rect& rect, const engine::Rect& other);
    // How many of the rect's world corners the camera puts on screen (left and bottom edges inside, right
    // and top edges outside).
    static int CountCornersVisibleFrom(const engine::RectTransform* rectTransform,
                                       const engine::ICameraProjection* camera);
    static bool IsFullyVisibleFrom(const engine::RectTransform* rectTransform,
                                   const engine::ICameraProjection* camera);
    static bool IsVisibleFrom(const engine::RectTransform* rectTransform, const engine::ICameraProjection* camera);

    // ---- the press-and-release click ----
    // Replaces the object's press and release actions: the press shrinks it to 0.8 when isScale is set; the
    // release grows it back to 1 after 0.1 s and, 0.2 s after the release, calls action with the object and
    // the release's pointer data.
    static void OnUpClick(engine::SceneObject* go, ClickAction action, bool isScale);
    static constexpr const char* CLICK_TWEEN_ID = "common_button_rotate";

    static void Bind(engine::lua::ClassBuilder<Extensions>& c);
};
