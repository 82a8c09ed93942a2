/*
 * Creates the target's folder when needed, then hands the text to an atomic write and logs a
 * failure with the file name.
 */
#include "packages/layout/JsonConfigWriter.h"

#include <filesystem>

#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"

void JsonConfigWriter::LogWriteError(const std::string& message) { engine::Log::Error(message); }

bool JsonConfigWriter::WriteTextFile(const std::string& fileName, const std::string& text) {
    std::error_code ec;
    std::filesystem::path target(fileName);
    // The error code keeps folder creation from throwing; the write below decides success.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string error;
    if (!engine::AtomicFile::Write(target, text, &error)) {
        LogWriteError("cannot write " + fileName + ": " + error);
        return false;
    }
    return true;
}
