/*
 * Fills the scene record from a file or from text already in memory, and writes it to a file,
 * through the shared JSON helpers.
 */
#include "packages/records/SceneConfig.h"

#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"

bool SceneConfig::Load(const std::string& fileName) { return JsonConfigReader::ReadFromFile(Data, fileName); }

bool SceneConfig::LoadFromString(const std::string& str) { return JsonConfigReader::ReadFromString(Data, str); }

bool SceneConfig::Save(const std::string& fileName) const { return JsonConfigWriter::WriteToFile(Data, fileName); }
