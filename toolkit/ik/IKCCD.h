#pragma once
// An inverse-kinematics processor solved by cyclic coordinate descent.
#include <memory>

#include "toolkit/ik/IKProcessor.h"
#include "toolkit/ik/IKSolverCCD.h"

class IKCCD : public IKProcessor {
public:
    IKSolver* GetIKSolver() override { return mSolver.get(); }

protected:
    std::unique_ptr<IKSolver> mSolver = std::make_unique<IKSolverCCD>();
};
