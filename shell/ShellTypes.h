#pragma once
// Registers the shell's component types by name (templates and scenes create them); once per process.
void RegisterShellTypes();
