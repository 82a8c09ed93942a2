#include "core/services/ZipHelper.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/storage/ZipArchive.h"

std::string ZipHelper::rootPath;

namespace {

constexpr char SEPARATOR = std::filesystem::path::preferred_separator;

} // namespace

void ZipHelper::CreateZip(const std::string& sourceFilePath, const std::string& destinationZipFilePath) {
    rootPath = sourceFilePath;
    if (rootPath.empty() || rootPath.back() != SEPARATOR) rootPath += SEPARATOR;

    std::error_code ec;
    if (!std::filesystem::is_directory(rootPath, ec))
        throw std::runtime_error("ZipHelper.CreateZip: no folder at " + sourceFilePath);
    if (destinationZipFilePath.empty()) throw std::runtime_error("ZipHelper.CreateZip: no destination zip file");

    engine::ZipWriteOptions options;
    options.compressionLevel = 9;
    std::string error;
    if (!engine::ZipArchive::CreateFromFolder(rootPath, destinationZipFilePath, &error, options))
        throw std::runtime_error("ZipHelper.CreateZip: " + error);
}

void ZipHelper::UnzipFile(const std::string& srcDirPath, const std::string& destDirPath) {
    if (destDirPath.empty()) throw std::runtime_error("ZipHelper.UnzipFile: no destination folder");
    // The folder is there even when the zip turns out to be unreadable, as callers that look into it expect.
    std::error_code ec;
    std::filesystem::create_directories(destDirPath, ec);
    if (ec) throw std::runtime_error("ZipHelper.UnzipFile: cannot create " + destDirPath + ": " + ec.message());

    std::string error;
    std::optional<engine::ZipArchive> archive = engine::ZipArchive::OpenFile(srcDirPath, &error);
    if (!archive) throw std::runtime_error("ZipHelper.UnzipFile: " + error);
    // Containment is decided per path component, so "/a/b" never takes an entry that lands in "/a/bc", and
    // every entry is checked before the first file is written.
    if (!archive->ExtractAll(destDirPath, &error)) throw std::runtime_error("ZipHelper.UnzipFile: " + error);
}
