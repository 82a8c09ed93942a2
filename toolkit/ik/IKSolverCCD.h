#pragma once
// Cyclic coordinate descent: from the bone before the tip back to the root, each bone turns a share of the way
// that would put the tip on the line to the target. The share is bone weight x weight scale x the frame's
// duration, so the chain eases towards the target over frames. A bone's rotation limit applies after its step.
#include "toolkit/ik/IKSolver.h"

class IKSolverCCD : public IKSolver {
public:
    void Update(std::vector<Bone>& bones, float weightScale, const engine::Vector3& target, int iterationNum) override;
};
