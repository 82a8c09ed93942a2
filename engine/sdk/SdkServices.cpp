// Each runtime keeps the SDKs it was given, or its recording stand-ins.
#include "engine/runtime/RunState.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SocialSdk.h"

namespace engine::sdk {

namespace {
// Both pointers start null and are filled on first use. The two SDKs share this record but are
// installed independently.
struct InstalledSdks {
    std::shared_ptr<IAttributionSdk> attribution;
    std::shared_ptr<ISocialSdk> social;
};
} // namespace

void AttributionSdk::Install(std::shared_ptr<IAttributionSdk> sdk) { RunState<InstalledSdks>().attribution = std::move(sdk); }

std::shared_ptr<IAttributionSdk> AttributionSdk::Current() {
    // Taken by reference so that the recorder made below stays in the slot; later calls then
    // return the same one, with the calls it has kept so far.
    auto& slot = RunState<InstalledSdks>().attribution;
    if (!slot) slot = std::make_shared<RecordingAttributionSdk>();
    return slot;
}

void SocialSdk::Install(std::shared_ptr<ISocialSdk> sdk) { RunState<InstalledSdks>().social = std::move(sdk); }

std::shared_ptr<ISocialSdk> SocialSdk::Current() {
    auto& slot = RunState<InstalledSdks>().social;
    if (!slot) slot = std::make_shared<RecordingSocialSdk>();
    return slot;
}

} // namespace engine::sdk
