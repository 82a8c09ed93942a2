/*
 * By default a package writes a null document and ignores whatever it is given.
 */
#include "core/net/INetPackage.h"

nlohmann::json INetPackage::ToJson() const { return nullptr; }

void INetPackage::SerializeFromJson(const nlohmann::json&) {}

void INetPackage::SerializeFromJson(const std::string& text) { SerializeFromJson(nlohmann::json::parse(text)); }
