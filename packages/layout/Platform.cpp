/*
 * Serves both getters from one shared state object, whose initialisers ask the engine for the
 * folders when it is constructed. The returned references point into that object.
 */
#include "packages/layout/Platform.h"

#include "core/bridge/BridgeState.h"
#include "engine/runtime/Application.h"

namespace {

struct PlatformState {
    std::string shipped = engine::Application::streamingAssetsPath();
    std::string persistent = engine::Application::persistentDataPath();
};

} // namespace

const std::string& Platform::SHIPPED_DATA_PATH() { return BridgeState<PlatformState>::Get().shipped; }

const std::string& Platform::PERSISTENT_DATA_PATH() { return BridgeState<PlatformState>::Get().persistent; }
