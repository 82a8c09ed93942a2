/*
 * Reads the manifest record from a file or text, writes it back, and inverts its bundle lists into
 * lookup tables by asset and scene path. Both loaders give null when the reader yields no record.
 */
#include "packages/records/ResourcesManifestRawData.h"

#include <cstdio>

#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"
#include "packages/records/ResourcesManifestData.h"

std::string ResourcesManifestRawData::BundleEntry::ToString() const {
    // A 32-bit CRC needs at most 8 hexadecimal digits plus the terminator; 255 prints as FF,
    // without padding.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%X", Crc);
    return "\n" + AssetBundleName + "\nSize:" + std::to_string(Size) + "\nCrc:" + crc;
}

std::shared_ptr<ResourcesManifestRawData> ResourcesManifestRawData::Load(const std::string& fileName) {
    auto record = JsonConfigReader::ReadFromFile<ResourcesManifestRawData>(fileName);
    return record ? std::make_shared<ResourcesManifestRawData>(std::move(*record)) : nullptr;
}

std::shared_ptr<ResourcesManifestRawData> ResourcesManifestRawData::LoadContent(const std::string& content) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = content.find_first_not_of(blanks);
    // For two blanks, {} and a newline, first is 2 and the last non-blank is at 3, so substr takes
    // 2 characters; all-blank text becomes empty.
    std::string trimmed = first == std::string::npos ? std::string()
                                                     : content.substr(first, content.find_last_not_of(blanks) - first + 1);
    auto record = JsonConfigReader::ReadFromString<ResourcesManifestRawData>(trimmed);
    return record ? std::make_shared<ResourcesManifestRawData>(std::move(*record)) : nullptr;
}

bool ResourcesManifestRawData::Save(const std::string& fileName) const { return JsonConfigWriter::WriteToFile(*this, fileName); }

std::shared_ptr<ResourcesManifestData> ResourcesManifestRawData::Build() const {
    auto data = std::make_shared<ResourcesManifestData>();
    for (const auto& [name, entry] : AssetBundles) {
        for (const auto& asset : entry.Assets) data->AssetTable[asset].push_back(entry.AssetBundleName);
        // emplace keeps the first bundle for a scene, while the asset line above collects them
        // all.
        for (const auto& scene : entry.Scenes) data->SceneTable.emplace(scene, entry.AssetBundleName);
    }
    return data;
}
