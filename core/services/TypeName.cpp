/*
 * Turns the raw name of a type_info into its readable form with the C++ ABI demangler and cuts it
 * down to the last component; if demangling fails, the raw name is cut instead.
 */
#include "core/services/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string full = (status == 0 && demangled) ? demangled.get() : type.name();
    // Drop template arguments, then every enclosing namespace or class.
    if (auto lt = full.find('<'); lt != std::string::npos) full = full.substr(0, lt);
    // The arguments must be gone by now: "a::Box<b::C>" is first cut to "a::Box" and then gives
    // "Box", while a search in the uncut name would give "C>".
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}

} // namespace core
