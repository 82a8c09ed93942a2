#pragma once
// A request of the HTTP queue.
#include <memory>

#include "core/net/HttpPackage.h"
#include "core/net/HttpRevPackage.h"

class HttpSendPackage : public HttpPackage {
public:
    // The package the answer is read into. The queue reads it twice (for the converter, then for the success
    // delegate), so an override answers the same object each time; none here.
    virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() { return nullptr; }
};
