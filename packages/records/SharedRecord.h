#pragma once
// Records held by std::shared_ptr (shared with scripts, may be absent) are stored as their fields, or null
// when absent; a null or missing value reads as absent.
#include <memory>
#include <type_traits>

#include "engine/serial/FieldSerializer.h"

namespace engine::serial {

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<!std::is_base_of_v<Object, T> && HasVisitFields<T>::value>> {
    static Json Write(const std::shared_ptr<T>& v, Context* c) { return v ? WriteValue(*v, c) : Json(nullptr); }
    static void Read(const Json& j, std::shared_ptr<T>& v, Context* c) {
        if (!j.is_object()) {
            v.reset();
            return;
        }
        auto read = std::make_shared<T>();
        ReadValue(j, *read, c);
        v = std::move(read);
    }
};

} // namespace engine::serial
