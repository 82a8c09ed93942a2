/*
 * Adds a fixed origin line to each read error it logs.
 */
#include "packages/layout/JsonConfigReader.h"

#include "engine/runtime/Log.h"

void JsonConfigReader::LogReadError(const std::string& message) {
    engine::Log::Error(message + "\n  at JsonConfigReader.ReadFromString");
}
