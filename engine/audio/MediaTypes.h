#pragma once
// Registers the audio and video component types by name, for templates and scenes.

namespace engine {

void RegisterMediaTypes();

} // namespace engine
