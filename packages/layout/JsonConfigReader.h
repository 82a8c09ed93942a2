#pragma once
// Reads records with public fields from JSON text: members the record does not declare are ignored and
// missing members keep the constructor's values. A missing file or empty text is no record and no error;
// malformed text is logged.
#include <optional>
#include <string>

#include "engine/serial/FieldSerializer.h"
#include "packages/layout/FileHelper.h"

class JsonConfigReader {
public:
    template <class T>
    static std::optional<T> ReadFromFile(const std::string& fileName) {
        if (fileName.empty()) return std::nullopt;
        return ReadFromString<T>(FileHelper::ReadAllBytes(fileName).value_or(std::string()));
    }

    template <class T>
    static std::optional<T> ReadFromString(const std::string& str) {
        if (str.empty()) return std::nullopt;
        T record{};
        std::string error;
        std::optional<engine::Json> json = engine::serial::ParseText(str, &error);
        if (json && !json->is_object()) error = "the JSON text is not an object";
        if (!json || !json->is_object()) {
            LogReadError(error);
            return std::nullopt;
        }
        engine::serial::FromJson(*json, record);
        return record;
    }

    template <class T>
    static bool ReadFromFile(T& data, const std::string& fileName) {
        if (fileName.empty()) return false;
        std::optional<std::string> text = FileHelper::ReadAllBytes(fileName);
        return text && ReadFromString(data, *text);
    }

    template <class T>
    static bool ReadFromString(T& data, const std::string& str) {
        std::optional<T> record = ReadFromString<T>(str);
        if (!record) return false;
        data = std::move(*record);
        return true;
    }

private:
    static void LogReadError(const std::string& message);
};
