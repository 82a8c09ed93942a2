/*
 * Moves the named asset lists between Data and a file through the shared JSON reader and writer.
 */
#include "packages/records/ResourcesPackages.h"

#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"

bool ResourcesPackages::Load(const std::string& fileName) { return JsonConfigReader::ReadFromFile(Data, fileName); }

bool ResourcesPackages::Save(const std::string& fileName) const { return JsonConfigWriter::WriteToFile(Data, fileName); }
