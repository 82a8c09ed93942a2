/*
 * Composes the engine's script classes by handing one list, by reference, to the Add function of
 * each engine module in turn, from math to skeleton. Nothing is returned or checked here; the
 * filled list is the whole result.
 */
#include "engine/setup/EngineClasses.h"

#include "engine/assets/AssetClasses.h"
#include "engine/audio/AudioClasses.h"
#include "engine/input/InputClasses.h"
#include "engine/lua/ClassList.h"
#include "engine/math/MathClasses.h"
#include "engine/net/NetClasses.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physicsui/PhysicsUiClasses.h"
#include "engine/promise/PromiseClasses.h"
#include "engine/render/RenderClasses.h"
#include "engine/scene/SceneClasses.h"
#include "engine/skeleton/SkeletonClasses.h"
#include "engine/storage/StorageClasses.h"
#include "engine/tween/TweenClasses.h"
#include "engine/ui/UiClasses.h"
#include "engine/video/VideoClasses.h"

namespace engine {

// The modules receive the list in exactly this order, so a module placed later sees what the
// earlier ones added. A new module needs both its header above and a call here before scripts can
// meet its classes through this list.
void AddEngineClasses(lua::ClassList& classes) {
    AddMathClasses(classes);
    AddSceneClasses(classes);
    AddInputClasses(classes);
    AddStorageClasses(classes);
    AddNetClasses(classes);
    AddAssetClasses(classes);
    AddUiClasses(classes);
    AddTweenClasses(classes);
    AddPromiseClasses(classes);
    AddAudioClasses(classes);
    AddVideoClasses(classes);
    AddRenderClasses(classes);
    AddPhysicsClasses(classes);
    AddPhysicsUiClasses(classes);
    AddSkeletonClasses(classes);
}

} // namespace engine
