#pragma once
// Turns a chain of bones (root first, tip last) so that the tip reaches for a target.
#include <vector>

#include "engine/math/Vector3.h"
#include "toolkit/ik/Bone.h"

class IKSolver {
public:
    virtual ~IKSolver() = default;
    virtual void Update(std::vector<Bone>& bones, float weightScale, const engine::Vector3& target, int iterationNum) = 0;
};
