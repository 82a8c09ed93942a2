/*
 * Ties the component name "AdvancedImage" to its class; once_flag makes repeated calls harmless.
 */
#include "shell/ShellTypes.h"

#include <mutex>

#include "engine/scene/ComponentRegistry.h"
#include "shell/widgets/AdvancedImage.h"

void RegisterShellTypes() {
    static std::once_flag once;
    std::call_once(once, [] { engine::ComponentRegistry::Register<AdvancedImage>("AdvancedImage"); });
}
