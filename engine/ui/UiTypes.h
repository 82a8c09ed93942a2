#pragma once
// Registers the UI component types by name, so that templates and scenes can create them and set their
// fields. Static registration objects would be dropped from the static library, so callers run this once.

namespace engine {

void RegisterUiTypes();

} // namespace engine
