/*
 * Registers the download layer with the script class list: first the error codes as an enum table,
 * then the downloader and extra-resource classes, each under a global name equal to its C++ name.
 */
#include "packages/download/DownloadClasses.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/ClassList.h"
#include "packages/download/ExtendResInfo.h"
#include "packages/download/ExtendResManager.h"
#include "packages/download/GameDownloader.h"
#include "packages/download/GameDownloaderManager.h"
#include "packages/download/PackageDownloader.h"
#include "packages/manager/emErrorCode.h"

namespace {

// Scripts see just the codes listed here, so a new member of emErrorCode needs a line here too.
constexpr std::array ERROR_CODES{
    emErrorCode::None,
    emErrorCode::ParameterError,
    emErrorCode::TimeOut,
    emErrorCode::PreprocessError,
    emErrorCode::LoadMainManifestFailed,
    emErrorCode::LoadResourcesManiFestFailed,
    emErrorCode::LoadResourcesPackagesFailed,
    emErrorCode::LoadNewMainManifestFailed,
    emErrorCode::LoadNewResourcesManiFestFailed,
    emErrorCode::NotFindBundle,
    emErrorCode::InvalidURL,
    emErrorCode::ServerNoResponse,
    emErrorCode::DownloadFailed,
    emErrorCode::DownloadMainConfigFileFailed,
    emErrorCode::DownloadBundleFailed,
    emErrorCode::InvalidPackageName,
};

} // namespace

void AddDownloadClasses(engine::lua::ClassList& classes) {
    std::vector<std::pair<std::string, long long>> codes;
    // The name comes from emErrorCodeName, which also feeds the log lines of GameDownloader, so
    // scripts and logs use the same words.
    for (emErrorCode code : ERROR_CODES) codes.push_back(engine::lua::EnumMember(emErrorCodeName(code), code));
    classes.Enum("emErrorCode", std::move(codes))
        .Add<GameDownloader>("GameDownloader")
        .Add<GameDownloaderManager>("GameDownloaderManager")
        .Add<PackageDownloader>("PackageDownloader")
        .Add<ExtendResInfo>("ExtendResInfo")
        .Add<ExtendResManager>("ExtendResManager");
}
