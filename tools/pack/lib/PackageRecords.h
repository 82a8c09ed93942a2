#pragma once
// The package records the builder writes: the device's own record definitions, so the field names, order
// and defaults the device reads are the ones written here.
#include "packages/records/ResourcesManifestRawData.h"
#include "packages/records/ResourcesPackagesData.h"

namespace pack {

using ManifestBundleEntry = ResourcesManifestRawData::BundleEntry;
using ManifestScene = ResourcesManifestRawData::Scene;
// "ResourcesManifest.cfg".
using ResourcesManifestRecord = ResourcesManifestRawData;
using AssetListEntry = ResourcesPackagesData::Package;
// "ResourcesPackage.cfg".
using ResourcesPackageRecord = ResourcesPackagesData;

} // namespace pack
