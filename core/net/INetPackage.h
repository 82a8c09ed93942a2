#pragma once
// The base of everything the HTTP queue and the TCP client send or receive as JSON.
// A subclass that overrides one SerializeFromJson adds `using INetPackage::SerializeFromJson;` to keep the other.
#include <string>

#include <nlohmann/json.hpp>

class INetPackage {
public:
    virtual ~INetPackage() = default;

    // The package as a JSON document; null here.
    virtual nlohmann::json ToJson() const;
    // Reads the package's fields from a parsed document; nothing here.
    virtual void SerializeFromJson(const nlohmann::json& document);
    // Parses the text and hands the document to the other overload; text that is not JSON raises
    // nlohmann::json::parse_error.
    virtual void SerializeFromJson(const std::string& text);
    // A literal would be ambiguous between a text and a document.
    void SerializeFromJson(const char* text) { SerializeFromJson(std::string(text ? text : "")); }
};
