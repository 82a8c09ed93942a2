/*
 * Serialises the record to text first and touches the disk only after that succeeds, so a record
 * that cannot be serialised leaves the existing file as it was. Either step reports failure by
 * logging a message and answering false.
 */
#pragma once
// Writes records with public fields as JSON, UTF-8 without byte-order mark; files are replaced atomically.
#include <optional>
#include <string>

#include "engine/serial/FieldSerializer.h"

class JsonConfigWriter {
public:
    template <class T>
    static bool WriteToString(const T& json, std::optional<std::string>& str) {
        try {
            str = engine::serial::ToText(json);
            return true;
        } catch (const std::exception& e) {
            // Clears text the caller passed in, so a failure leaves no stale output.
            str.reset();
            LogWriteError(e.what());
            return false;
        }
    }

    template <class T>
    static bool WriteToFile(const T& json, const std::string& fileName) {
        std::optional<std::string> text;
        if (!WriteToString(json, text)) return false;
        return WriteTextFile(fileName, *text);
    }

private:
    static bool WriteTextFile(const std::string& fileName, const std::string& text);
    static void LogWriteError(const std::string& message);
};
