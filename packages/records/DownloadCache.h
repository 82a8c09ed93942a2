/*
 * Wraps the stored bundle record with presence and hash lookups by bundle name, done as linear
 * scans over the entries.
 */
#pragma once
// The download record of an interrupted update; empty until loaded.
#include <optional>
#include <string>

#include "packages/records/DownloadCacheData.h"

class DownloadCache {
public:
    DownloadCacheData Data;

    bool Load(const std::string& fileName);
    bool Save(const std::string& fileName) const;
    bool HasData() const { return !Data.AssetBundles.empty(); }
    bool IsExist(const std::string& assetbundle) const { return Data.AssetBundles.ContainsKey(assetbundle); }
    // Returns a copy, so it outlives the record; an entry with an empty hash still gives a value,
    // unlike an absent bundle.
    std::optional<std::string> GetHash(const std::string& assetbundle) const {
        const auto* entry = Data.AssetBundles.Find(assetbundle);
        return entry ? std::optional<std::string>(entry->Hash) : std::nullopt;
    }
};
