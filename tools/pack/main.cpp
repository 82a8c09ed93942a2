// pack DESCRIPTION.json SOURCE_DIR OUT_DIR [--7z]: builds one package's bundles, main manifest and records.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/pack/lib/PackageBuilder.h"

// Returns 0 on success, 1 when the build fails and 2 for wrong usage. "--7z" may stand before,
// between or after the three paths.
int main(int argc, char** argv) {
    pack::PackageBuildOptions options;
    std::string positional[3];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--7z") == 0) {
            options.writeCompressed = true;
        } else if (count < 3 && argv[i][0] != '-') {
            positional[count++] = argv[i];
        } else {
            // An unknown option or a fourth path sets -1, which can never equal 3, so the check
            // below prints the usage text.
            count = -1;
            break;
        }
    }
    if (count != 3) {
        std::fprintf(stderr, "usage: pack DESCRIPTION.json SOURCE_DIR OUT_DIR [--7z]\n");
        return 2;
    }
    pack::PackageBuildResult result = pack::PackageBuilder::Build(positional[0], positional[1], positional[2], options);
    // Warnings are printed before the result is checked, so a failed build shows them too.
    for (const auto& w : result.warnings) std::fprintf(stderr, "pack: warning: %s\n", w.c_str());
    if (!result.ok) {
        std::fprintf(stderr, "pack: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("pack: wrote %zu files to %s\n", result.writtenFiles.size(), positional[2].c_str());
    return 0;
}
