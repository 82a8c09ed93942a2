#pragma once
// The small value types shared by the 2D and 3D physics: force modes, body kinds, constraints and query switches.
#include <cstdint>

namespace engine {

enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

enum RigidbodyConstraints2D : int {
    RigidbodyConstraints2D_None = 0,
    RigidbodyConstraints2D_FreezePositionX = 1,
    RigidbodyConstraints2D_FreezePositionY = 2,
    RigidbodyConstraints2D_FreezePosition = 3,
    RigidbodyConstraints2D_FreezeRotation = 4,
    RigidbodyConstraints2D_FreezeAll = 7,
};

enum RigidbodyConstraints : int {
    RigidbodyConstraints_None = 0,
    RigidbodyConstraints_FreezePositionX = 2,
    RigidbodyConstraints_FreezePositionY = 4,
    RigidbodyConstraints_FreezePositionZ = 8,
    RigidbodyConstraints_FreezePosition = 14,
    RigidbodyConstraints_FreezeRotationX = 16,
    RigidbodyConstraints_FreezeRotationY = 32,
    RigidbodyConstraints_FreezeRotationZ = 64,
    RigidbodyConstraints_FreezeRotation = 112,
    RigidbodyConstraints_FreezeAll = 126,
};

// Whether a query sees trigger colliders; UseGlobal follows the world's queriesHitTriggers switch.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// How two materials' friction or bounciness combine; when the two differ, the later one in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

} // namespace engine
