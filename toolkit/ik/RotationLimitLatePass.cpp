#include "toolkit/ik/RotationLimitLatePass.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "toolkit/ik/RotationLimit.h"

namespace {
// After the components' LateUpdate, before the interface pass (-100) and the compositor.
constexpr int LIMIT_HOOK_ORDER = -1000;
} // namespace

RotationLimitLatePass::~RotationLimitLatePass() {
    if (m_runtime && m_hookId) m_runtime->RemoveFrameHook(m_hookId);
}

RotationLimitLatePass* RotationLimitLatePass::Current() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    RotationLimitLatePass& pass = rt->Service<RotationLimitLatePass>();
    pass.Attach(*rt);
    return &pass;
}

RotationLimitLatePass* RotationLimitLatePass::Existing() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->FindService<RotationLimitLatePass>() : nullptr;
}

void RotationLimitLatePass::Attach(engine::Runtime& runtime) {
    if (m_runtime) return;
    m_runtime = &runtime;
    m_hookId = runtime.AddFrameHook(engine::FramePhase::LateUpdate, [this] { Run(); }, LIMIT_HOOK_ORDER);
}

void RotationLimitLatePass::Add(RotationLimit* limit) {
    Remove(limit);
    m_limits.emplace_back(limit);
}

void RotationLimitLatePass::Remove(RotationLimit* limit) {
    std::erase_if(m_limits, [limit](const engine::Ref<RotationLimit>& l) { return !l || l.Get() == limit; });
}

void RotationLimitLatePass::Run() {
    // By index: whatever an Apply sets off (a log listener, say) may switch limits off and shrink the list.
    for (std::size_t i = 0; i < m_limits.size(); ++i)
        if (RotationLimit* limit = m_limits[i].Get(); limit && limit->isActiveAndEnabled()) limit->Apply();
}
