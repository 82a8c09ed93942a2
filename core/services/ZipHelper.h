#pragma once
// Packs a folder into a zip file and extracts a zip file under a folder (deflate, standard zip format).
// Both raise std::runtime_error on failure; extraction refuses, before it writes anything, every entry that
// would land outside the destination folder, and it never writes through a link or makes one.
#include <string>

class ZipHelper {
public:
    // The source folder of the last CreateZip, with its trailing separator; entry names are relative to it.
    static std::string rootPath;

    // Every regular file under sourceFilePath, recursively, named by its relative path with "/" separators
    // (folders get no entry), compressed at level 9 and stamped with the time of writing. An existing zip at
    // the destination is replaced only once the new one is complete.
    static void CreateZip(const std::string& sourceFilePath, const std::string& destinationZipFilePath);

    // srcDirPath is the zip file; destDirPath the folder the entries go under, with or without its trailing
    // "/" (both mean the same folder). Files already extracted when a later one fails stay; a file that fails
    // half-way keeps its earlier content.
    static void UnzipFile(const std::string& srcDirPath, const std::string& destDirPath);
};
