#pragma once
// Fields shared by every request and answer of a protocol; subclasses add them.
#include "core/net/StringConvertPackege.h"

class HttpPublicPackage : public StringConvertPackege {};
