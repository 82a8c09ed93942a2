/*
 * Passes the record to the shared JSON reader and writer, whose results tell callers whether it
 * worked.
 */
#include "packages/records/DownloadCache.h"

#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"

bool DownloadCache::Load(const std::string& fileName) { return JsonConfigReader::ReadFromFile(Data, fileName); }

bool DownloadCache::Save(const std::string& fileName) const { return JsonConfigWriter::WriteToFile(Data, fileName); }
