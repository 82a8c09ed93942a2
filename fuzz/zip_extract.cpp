// Zip extraction: whatever the archive names, nothing is written outside the folder it is extracted into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/storage/ZipArchive.h"
#include "fuzz/FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

// sandbox/target receives the archive; sandbox/outside/keep.txt and the sandbox itself must stay as they are.
// The sandbox lives under TMPDIR, which fuzz/run.sh points into its scratch folder and removes.
const fs::path& Sandbox() {
    static const fs::path sandbox = [] {
        std::string pattern = (fs::temp_directory_path() / "zip-extract-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        fs::path root(pattern);
        fs::create_directories(root / "outside");
        std::FILE* keep = std::fopen((root / "outside" / "keep.txt").c_str(), "w");
        FUZZ_CHECK(keep != nullptr, "no scratch file");
        std::fputs("keep", keep);
        std::fclose(keep);
        return root;
    }();
    return sandbox;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& sandbox = Sandbox();
    const fs::path target = sandbox / "target";
    std::error_code ec;
    fs::remove_all(target, ec);
    std::string error;
    std::optional<engine::ZipArchive> archive =
        engine::ZipArchive::OpenBytes(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!archive) return 0;
    (void)archive->ExtractAll(target, &error);

    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox, ec)) {
        const fs::path relative = entry.path().lexically_relative(sandbox);
        const std::string top = relative.begin()->string();
        FUZZ_CHECK(top == "target" || top == "outside", "a file was written outside the target folder");
        if (top == "outside" && relative != "outside") ++entries;
        FUZZ_CHECK(!entry.is_symlink(), "extraction made a link");
    }
    FUZZ_CHECK(entries == 1 && fs::file_size(sandbox / "outside" / "keep.txt") == 4, "the folder beside changed");
    return 0;
}
