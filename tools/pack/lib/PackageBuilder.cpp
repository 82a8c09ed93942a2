/*
 * Turns a package description and a source folder into output files in two stages. Planner first
 * checks the names, then gathers and packs the files of each bundle in memory, while Build fills
 * the manifest records from the packed bytes. Writing starts once everything has been assembled,
 * so a refused description or source leaves the output folder untouched. Planner reports the first
 * problem through the shared PackageBuildResult and returns false, and Build then hands that
 * result back with ok still false.
 */
#include "tools/pack/lib/PackageBuilder.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetFileTypes.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/BundleArchive.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/LzmaAlone.h"
#include "engine/storage/Md5.h"
#include "tools/pack/lib/PackageRecords.h"
#include "tools/pack/lib/SpriteImport.h"

namespace pack {
namespace fs = std::filesystem;
using engine::AssetPath;

namespace {

// The path, as found, gives the names stored in the archive and manifests, while file is the
// location the bytes are read from.
struct SourceFile {
    std::string path; // relative to the source folder, as found
    std::string kind;
    fs::path file;
};

// The description pointer refers to the caller's PackageDescription, which has to outlive the
// plan. An empty compressed text means that there is no compressed copy, and Build relies on that.
struct PlannedBundle {
    const BundleDescription* description = nullptr;
    std::vector<SourceFile> files; // sorted by lower-case path
    std::string bytes;
    std::string compressed;
};

// Holds references to the description and the result, so both must outlive it. For each bundle
// Collect has to run before Pack, which reads the files that Collect lists.
class Planner {
public:
    Planner(const PackageDescription& d, const fs::path& sourceDir, PackageBuildResult& result)
        : m_description(d), m_sourceDir(Clean(sourceDir)), m_result(result) {}

    // Relative paths of the files found are taken against this, so "src", "./src/" and "src/" agree.
    static fs::path Clean(const fs::path& folder) {
        std::error_code ec;
        fs::path p = fs::absolute(folder, ec).lexically_normal();
        // A normalised folder that ends in a slash has an empty file name: "/work/src/" becomes
        // "/work/src" here, while the root itself is left alone.
        if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
        return p;
    }

    // Returning false lets callers record the reason and leave in one statement.
    bool Fail(const std::string& why) {
        m_result.error = why;
        return false;
    }

    // Works on the description's texts alone, so a bad name is found before any source file is
    // read. Reasons from IsValidName are written to follow a quoted name in the message.
    bool CheckNames() {
        std::string why;
        const std::string& package = m_description.package;
        if (!PackageBuilder::IsValidName(package, &why)) return Fail("package name \"" + package + "\" " + why);
        if (package.find('/') != std::string::npos) return Fail("package name \"" + package + "\" holds \"/\"");
        if (m_description.bundles.empty()) return Fail("package \"" + package + "\" has no bundles");
        std::set<std::string> names;
        for (const auto& b : m_description.bundles) {
            if (!PackageBuilder::IsValidName(b.name, &why)) return Fail("bundle name \"" + b.name + "\" " + why);
            // This compares a plain prefix, not a folder: for package "mainapp" both "mainapp/ui"
            // and "mainapp2" pass, and "main" is refused because it is shorter.
            if (b.name.compare(0, package.size(), package) != 0)
                return Fail("bundle name \"" + b.name + "\" does not begin with the package name \"" + package + "\"");
            if (b.name.size() >= 3 && b.name.compare(b.name.size() - 3, 3, PackageBuilder::COMPRESSED_EXTENSION) == 0)
                return Fail("bundle name \"" + b.name + "\" ends with \".7z\", the compressed copies' extension");
            // Names have passed the lower-case check by now, so two that differ only in letter
            // case cannot both reach this set.
            if (!names.insert(b.name).second) return Fail("bundle \"" + b.name + "\" is described twice");
            for (const auto& dep : b.dependencies) {
                if (!PackageBuilder::IsValidName(dep, &why))
                    return Fail("dependency \"" + dep + "\" of bundle \"" + b.name + "\" " + why);
                if (dep == b.name) return Fail("bundle \"" + b.name + "\" depends on itself");
            }
        }
        // A bundle file cannot also be the folder of another bundle.
        for (const auto& a : names)
            for (const auto& b : names)
                if (b.size() > a.size() && b.compare(0, a.size(), a) == 0 && b[a.size()] == '/')
                    return Fail("bundle \"" + a + "\" would be the folder of bundle \"" + b + "\"");
        return true;
    }

    // Returns true when the file was stored and also when it was skipped; false means that an
    // error was recorded. A file named in the description (listed) must be a usable asset, whereas
    // one met while walking a folder may be passed over.
    bool AddFile(PlannedBundle& bundle, std::map<std::string, std::size_t>& byLower, const fs::path& file,
                 bool listed, bool asScene) {
        // The relative path is computed from the text of the two paths without touching the disk,
        // which works because file was built by extending the cleaned m_sourceDir.
        std::string relative = file.lexically_relative(m_sourceDir).generic_string();
        std::string why;
        if (!AssetPath::IsSafeRelative(relative, &why)) return Fail("source file \"" + relative + "\" " + why);
        if (engine::AssetFileTypes::IsMetaFile(relative)) {
            if (listed) return Fail("source \"" + relative + "\" is import settings, not an asset");
            return true;
        }
        std::string kind = asScene ? "Scene" : engine::AssetFileTypes::KindForPath(relative);
        if (kind.empty()) {
            if (listed) return Fail("source \"" + relative + "\" is not an asset file");
            m_result.warnings.push_back("skipped " + relative + ": not an asset file");
            return true;
        }
        std::string lower = AssetPath::ToLower(relative);
        // A file reached twice, say through its folder and by its own name, is stored once. Two
        // spellings such as "UI/Logo.png" and "ui/logo.png" are refused, because Pack stores
        // lower-case paths and the two would collide.
        if (auto it = byLower.find(lower); it != byLower.end()) {
            SourceFile& existing = bundle.files[it->second];
            if (existing.path != relative)
                return Fail("sources \"" + existing.path + "\" and \"" + relative + "\" differ only in letter case");
            // Collect adds scenes after sources, so a file already taken in from a folder as
            // another kind is turned into a scene here.
            if (asScene) existing.kind = kind;
            return true;
        }
        // An index is kept rather than a pointer, since push_back may move the elements. The
        // indices hold until Collect sorts the list, after which byLower is not used.
        byLower[lower] = bundle.files.size();
        bundle.files.push_back({relative, kind, file});
        return true;
    }

    bool Collect(PlannedBundle& bundle) {
        std::map<std::string, std::size_t> byLower;
        const BundleDescription& d = *bundle.description;
        auto add = [&](const std::string& source, bool asScene) {
            // Trailing slashes are dropped so that "Assets/UI/" and "Assets/UI" name the same
            // folder. Messages still quote the source as it was written.
            std::string clean = source;
            while (!clean.empty() && clean.back() == '/') clean.pop_back();
            std::string why;
            if (!AssetPath::IsSafeRelative(clean, &why))
                return Fail("source \"" + source + "\" of bundle \"" + d.name + "\" " + why);
            fs::path path = m_sourceDir / clean;
            std::error_code ec;
            if (fs::is_directory(path, ec)) {
                if (asScene) return Fail("scene \"" + source + "\" of bundle \"" + d.name + "\" is a folder");
                std::vector<fs::path> files;
                for (fs::recursive_directory_iterator it(path, ec), stop; !ec && it != stop; it.increment(ec))
                    if (it->is_regular_file(ec)) files.push_back(it->path());
                // An error while opening the folder or stepping to the next entry ends the loop
                // early. Without this test a partly listed folder would be packed as if it were
                // complete.
                if (ec) return Fail("cannot list \"" + source + "\": " + ec.message());
                // The order in which a directory is walked is unspecified, so sorting keeps the
                // warnings and the first reported error the same from run to run.
                std::sort(files.begin(), files.end());
                for (const auto& f : files)
                    if (!AddFile(bundle, byLower, f, false, false)) return false;
                return true;
            }
            if (!fs::is_regular_file(path, ec))
                return Fail("source \"" + source + "\" of bundle \"" + d.name + "\" does not exist");
            return AddFile(bundle, byLower, path, true, asScene);
        };
        for (const auto& s : d.sources)
            if (!add(s, false)) return false;
        for (const auto& s : d.scenes)
            if (!add(s, true)) return false;
        // AddFile keeps lower-case paths unique, so no two elements compare equal and the order
        // does not depend on how the sources were listed.
        std::sort(bundle.files.begin(), bundle.files.end(), [](const SourceFile& a, const SourceFile& b) {
            return AssetPath::ToLower(a.path) < AssetPath::ToLower(b.path);
        });
        return true;
    }

    // Builds the archive in memory from the collected files, keeping their order, and compresses
    // it when asked. A file that cannot be read or has unusable settings fails the whole bundle.
    bool Pack(PlannedBundle& bundle, bool compress) {
        std::vector<engine::BundleArchivePayload> payloads;
        std::vector<std::string> scenes;
        for (const auto& f : bundle.files) {
            auto bytes = engine::AtomicFile::Read(f.file);
            if (!bytes) return Fail("cannot read \"" + f.path + "\"");
            engine::BundleArchivePayload p;
            // The payload path is lower case, while the scene list below keeps the spelling found
            // on disk.
            p.path = AssetPath::ToLower(f.path);
            p.kind = f.kind;
            p.bytes = std::move(*bytes);
            fs::path metaFile = f.file;
            // The suffix is appended to the whole file name, so the asset's own extension stays in
            // place; the "/" operator would have made a subpath instead.
            metaFile += engine::AssetFileTypes::META_SUFFIX;
            if (auto metaText = engine::AtomicFile::Read(metaFile)) {
                // Exceptions are switched off for this parse: malformed text yields a discarded
                // value, which the next test turns into an error.
                p.meta = nlohmann::json::parse(*metaText, nullptr, false);
                if (p.meta.is_discarded() || !p.meta.is_object())
                    return Fail("import settings of \"" + f.path + "\" are not a JSON object");
                std::string why;
                // Apply rewrites p.meta in place, so the archive carries the computed rect,
                // margins and mesh. Settings that need no picture work skip the decoding.
                if (SpriteImport::NeedsPicture(p.meta) && !SpriteImport::Apply(p.bytes, p.meta, &why))
                    return Fail("import settings of \"" + f.path + "\" " + why);
            }
            if (f.kind == "Scene") scenes.push_back(f.path);
            payloads.push_back(std::move(p));
        }
        bundle.bytes = engine::BundleArchive::Write(bundle.description->name, scenes, payloads);
        // Both switches have to be on: the build option asks for compressed copies in general, and
        // the bundle can opt out.
        if (compress && bundle.description->compress) {
            std::string error;
            if (!engine::LzmaAlone::Compress(bundle.bytes, bundle.compressed, &error))
                return Fail("cannot compress bundle \"" + bundle.description->name + "\": " + error);
        }
        return true;
    }

private:
    const PackageDescription& m_description;
    fs::path m_sourceDir;
    PackageBuildResult& m_result;
};

} // namespace

// The reason is written only when a receiver was given. It is phrased as the end of a sentence
// that starts with the quoted name.
bool PackageBuilder::IsValidName(const std::string& name, std::string* why) {
    if (!AssetPath::IsSafeRelative(name, why)) return false;
    if (name != AssetPath::ToLower(name)) {
        if (why) *why = "is not in lower case";
        return false;
    }
    return true;
}

PackageBuildResult PackageBuilder::Build(const fs::path& descriptionFile, const fs::path& sourceDir,
                                         const fs::path& outDir, const PackageBuildOptions& options) {
    PackageBuildResult result;
    // On failure the message from Load is already in the result, whose ok is still false.
    auto description = PackageDescription::Load(descriptionFile, &result.error);
    if (!description) return result;
    return Build(*description, sourceDir, outDir, options);
}

PackageBuildResult PackageBuilder::Build(const PackageDescription& description, const fs::path& sourceDir,
                                         const fs::path& outDir, const PackageBuildOptions& options) {
    PackageBuildResult result;
    Planner planner(description, sourceDir, result);
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) {
        result.error = "source folder " + sourceDir.string() + " does not exist";
        return result;
    }
    if (!planner.CheckNames()) return result;

    std::vector<PlannedBundle> bundles;
    // The pointers refer to elements of description.bundles, which is not changed during the
    // build. Sorting the plans moves the pointers and leaves the description in its own order.
    for (const auto& d : description.bundles) bundles.push_back(PlannedBundle{&d, {}, {}, {}});
    std::sort(bundles.begin(), bundles.end(),
              [](const PlannedBundle& a, const PlannedBundle& b) { return a.description->name < b.description->name; });

    ResourcesManifestRecord record;
    record.Version = description.version;
    std::vector<engine::AssetBundleManifest::BundleInfo> infos;
    for (auto& b : bundles) {
        if (!planner.Collect(b) || !planner.Pack(b, options.writeCompressed)) return result;
        const BundleDescription& d = *b.description;
        ManifestBundleEntry entry;
        entry.AssetBundleName = d.name;
        for (const auto& f : b.files) {
            if (f.kind != "Scene") {
                entry.Assets.push_back(AssetPath::ToLower(f.path));
                continue;
            }
            entry.Scenes.push_back(f.path);
            ManifestScene scene;
            scene.SceneLevelName = AssetPath::Stem(f.path);
            scene.ScenePath = f.path;
            // The suffix goes after the full path: "Assets/Main.json" gives
            // "Assets/Main.jsonConfig.txt".
            scene.SceneConfigPath = f.path + "Config.txt";
            // Scenes of all bundles share one table keyed by the bare name, so "a/Main.scene" and
            // "b/Main.scene" clash even when they are in different bundles.
            if (!record.Scenes.Add(scene.SceneLevelName, scene)) {
                result.error = "two scenes are named \"" + scene.SceneLevelName + "\"";
                return result;
            }
        }
        // Size, Crc and the hash below describe the uncompressed bytes. They must be taken before
        // the bytes are moved into outputs further down.
        entry.Size = static_cast<int64_t>(b.bytes.size());
        entry.LoadOrder = d.loadOrder;
        entry.IsEmbeded = d.embedded;
        // This follows what was really produced: a bundle with compress set is still recorded as
        // uncompressed, with CompressSize 0, when the build did not ask for compressed copies.
        entry.IsCompress = !b.compressed.empty();
        entry.CompressSize = static_cast<int64_t>(b.compressed.size());
        entry.Crc = engine::Crc32::Of(b.bytes);
        record.AssetBundles.Add(d.name, std::move(entry));

        engine::AssetBundleManifest::BundleInfo info;
        info.name = d.name;
        info.hash = engine::Hash128(engine::Md5::Of(b.bytes));
        // Repeated dependencies are dropped and the first occurrence keeps its place, so a, b, a
        // becomes a, b.
        for (const auto& dep : d.dependencies)
            if (std::find(info.dependencies.begin(), info.dependencies.end(), dep) == info.dependencies.end())
                info.dependencies.push_back(dep);
        infos.push_back(std::move(info));
    }

    record.Scenes.SortByKey(); // bundles are already in name order; scenes are written in name order too
    std::vector<std::pair<fs::path, std::string>> outputs;
    for (auto& b : bundles) {
        // The bytes are moved out to avoid a second copy of each archive, so the plans hold no
        // usable contents after this loop.
        outputs.emplace_back(outDir / b.description->name, std::move(b.bytes));
        if (!b.compressed.empty())
            outputs.emplace_back(outDir / (b.description->name + COMPRESSED_EXTENSION), std::move(b.compressed));
    }
    engine::AssetBundleManifest manifest(std::move(infos));
    engine::BundleArchivePayload manifestPayload;
    manifestPayload.path = engine::AssetPath::ToLower(engine::AssetBundleManifest::ASSET_NAME);
    manifestPayload.kind = engine::AssetBundleManifest::KIND;
    manifestPayload.bytes = manifest.ToJson();
    // The main manifest is itself stored as a bundle archive, with the JSON text as its single
    // payload and no scenes.
    outputs.emplace_back(outDir / MAIN_MANIFEST_FILE_NAME,
                         engine::BundleArchive::Write(engine::AssetBundleManifest::MANIFEST_BUNDLE_NAME, {}, {manifestPayload}));
    outputs.emplace_back(outDir / RESOURCES_MANIFEST_FILE_NAME, engine::serial::ToText(record));
    if (description.packages) {
        ResourcesPackageRecord lists;
        for (const auto& [listName, assets] : *description.packages) lists.Packages[listName] = AssetListEntry{listName, assets};
        outputs.emplace_back(outDir / RESOURCES_PACKAGE_FILE_NAME, engine::serial::ToText(lists));
    }

    // Bundles come before the manifests that describe them, so a failed bundle write stops the run
    // before a new manifest is written. Files finished by then stay on disk and are listed in
    // writtenFiles, with ok false.
    for (auto& [path, bytes] : outputs) {
        std::string error;
        if (!engine::AtomicFile::Write(path, bytes, &error)) {
            result.error = "cannot write " + path.string() + ": " + error;
            return result;
        }
        result.writtenFiles.push_back(path);
    }
    result.ok = true;
    return result;
}

} // namespace pack
