#pragma once
// A package of the TCP client.
#include "core/net/INetPackage.h"

class SocketPackage : public INetPackage {};
