#pragma once
// A package that travels over HTTP, addressed by its path below the queue's base address.
#include <string>

#include "core/net/StringConvertPackege.h"

class HttpPackage : public StringConvertPackege {
public:
    // The request path appended directly to HttpManager::HTTP_HOST_IP.
    virtual std::string MessageAPI() const { return "Unknown"; }
};
