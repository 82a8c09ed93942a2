/*
 * Takes nested objects, arrays and custom values out of the variant as pointers that share
 * ownership, empty when the value is of another kind, and supplies the null comparison and a
 * custom value's default text.
 */
#include "core/services/JSONObjectValue.h"

#include "core/services/TypeName.h"

std::string JSONString::ToString() const { return core::SimpleTypeName(typeid(*this)); }

bool JSONObjectNull::Equals(const JSONObjectValue& other) const { return other.IsNull(); }

std::shared_ptr<JSONObject> JSONObjectValue::AsObject() const {
    auto* p = std::get_if<std::shared_ptr<JSONObject>>(&m_value);
    return p ? *p : nullptr;
}

std::shared_ptr<JSONArray> JSONObjectValue::AsArray() const {
    auto* p = std::get_if<std::shared_ptr<JSONArray>>(&m_value);
    return p ? *p : nullptr;
}

std::shared_ptr<JSONString> JSONObjectValue::AsJSONString() const {
    auto* p = std::get_if<std::shared_ptr<JSONString>>(&m_value);
    return p ? *p : nullptr;
}
