// The native host's answer messages ("tag#$#value#$#code"): any text is handled or dropped, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/bridge/ZNUtils.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime* runtime = [] {
        engine::Log::SetConsoleEcho(false);
        return new engine::Runtime();
    }();
    ZNUtils::Native_Callback(std::string(reinterpret_cast<const char*>(data), size));
    runtime->Step(1.0f / 60); // what the answer scheduled runs too
    return 0;
}
