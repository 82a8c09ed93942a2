#pragma once
// Documents keep their keys in the order written: records, templates and scenes read as authored.
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
