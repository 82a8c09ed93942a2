/*
 * Makes web requests and the device's reachability available to scripts by adding their types, a
 * static property and an enum to the class list.
 */
#include "engine/net/NetClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkReachability.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Application.h"

namespace engine {

void AddNetClasses(lua::ClassList& classes) {
    classes.Add<WebRequest>("WebRequest").Add<DownloadHandler>("");
    // Reachability lives with the network layer; scripts read it where the engine they know puts it.
    classes.Extend<Application>([](lua::ClassBuilder<Application>& c) {
        // The getter asks Network::Reachability, so a forced override shows here too, and hands
        // the answer over as a number, such as 2 for ReachableViaLocalAreaNetwork.
        c.StaticProperty("internetReachability", [] { return static_cast<int>(Network::Reachability()); });
    });
    using lua::EnumMember;
    classes.Enum("NetworkReachability",
                 {EnumMember("NotReachable", NetworkReachability::NotReachable),
                  EnumMember("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork),
                  EnumMember("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork)});
}

} // namespace engine
