#pragma once
// What a request's answer is read into.
#include "core/net/HttpPackage.h"

class HttpRevPackage : public HttpPackage {};
