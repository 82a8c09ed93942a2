/*
 * Registers the math types and the WrapMode enum with the class list for scripts. One chained call
 * pairs each C++ type with a name, while what a type offers is set in its own Bind function, such
 * as Color::Bind. A new math type therefore needs its header included and an entry in the chain.
 */
#include "engine/math/MathClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Keyframe.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Ray.h"
#include "engine/math/Ray2D.h"
#include "engine/math/Rect.h"
#include "engine/math/RectInt.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "engine/math/WrapMode.h"

namespace engine {

// The list belongs to the caller and is changed in place.
void AddMathClasses(lua::ClassList& classes) {
    // The strings are what scripts refer to, so renaming one breaks the scripts that use it. The
    // enum entries are written out by hand and cast to integers; a new WrapMode value stays
    // unknown to scripts until it is added here too.
    classes.Add<Vector2>("Vector2")
        .Add<Vector3>("Vector3")
        .Add<Vector4>("Vector4")
        .Add<Vector2Int>("Vector2Int")
        .Add<Vector3Int>("Vector3Int")
        .Add<Quaternion>("Quaternion")
        .Add<Matrix4x4>("Matrix4x4")
        .Add<Color>("Color")
        .Add<Color32>("Color32")
        .Add<ColorUtility>("ColorUtility")
        .Add<Rect>("Rect")
        .Add<RectInt>("RectInt")
        .Add<Bounds>("Bounds")
        .Add<Plane>("Plane")
        .Add<Ray>("Ray")
        .Add<Ray2D>("Ray2D")
        .Add<Mathf>("Mathf")
        .Add<Random>("Random")
        .Add<Random::State>("")
        .Add<Keyframe>("Keyframe")
        .Add<AnimationCurve>("AnimationCurve")
        .Enum("WrapMode", {{"Default", static_cast<long long>(WrapMode::Default)},
                           {"Once", static_cast<long long>(WrapMode::Once)},
                           {"Clamp", static_cast<long long>(WrapMode::Clamp)},
                           {"Loop", static_cast<long long>(WrapMode::Loop)},
                           {"PingPong", static_cast<long long>(WrapMode::PingPong)},
                           {"ClampForever", static_cast<long long>(WrapMode::ClampForever)}});
}

} // namespace engine
