#pragma once
// The Java host layer as the engine sees it: static calls that answer nothing or a text, and answers that
// come back later as messages to scene objects.
#include <memory>
#include <optional>
#include <string>

#include "engine/host/JavaCall.h"
#include "engine/host/JavaMessageSink.h"

namespace engine {

class IJavaHost {
public:
    virtual ~IJavaHost() = default;

    // Called when the host is installed: later answers go through the sink, from any thread.
    virtual void Attach(std::shared_ptr<JavaMessageSink> sink) { (void)sink; }

    virtual void CallVoid(const JavaCall& call) = 0;
    // The text the method returns; nullopt when it returns nothing (a null string).
    virtual std::optional<std::string> CallString(const JavaCall& call) = 0;
};

} // namespace engine
