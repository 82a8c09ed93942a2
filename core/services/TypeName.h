#pragma once
// The simple (unqualified, undecorated) name of a C++ type, as object names and log lines use it.
#include <string>
#include <typeinfo>

namespace core {
std::string SimpleTypeName(const std::type_info& type);
template <class T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}
} // namespace core
