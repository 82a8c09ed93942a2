#pragma once
// Installs the package layer into the core's hooks: assets the core loads "from the content" (the sound
// player's clips) then come through the asset front-end from the installed packages. Once per run, after
// the core's types are registered.
void InstallPackageHooks();
