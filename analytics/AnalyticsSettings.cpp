/*
 * Loads the analytics settings lazily into a record held by the run state, and replaces an
 * unusable timeout before handing it out.
 */
#include "analytics/AnalyticsSettings.h"

#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/RunState.h"
#include "engine/serial/FieldSerializer.h"

namespace {
struct Loaded {
    std::shared_ptr<AnalyticsSettings> record;
};
} // namespace

const AnalyticsSettings& AnalyticsSettings::Get() {
    Loaded& s = engine::RunState<Loaded>();
    if (!s.record) {
        s.record = std::make_shared<AnalyticsSettings>();
        if (auto data = std::dynamic_pointer_cast<engine::DataAsset>(engine::Resources::Load(ASSET_NAME)))
            engine::serial::FromJson(data->data(), *s.record);
        // Zero or a negative number from the asset falls back to 10.
        if (s.record->postTimeoutSeconds <= 0) s.record->postTimeoutSeconds = AnalyticsSettings().postTimeoutSeconds;
    }
    return *s.record;
}

// References from an earlier Get dangle after this.
void AnalyticsSettings::Reload() { engine::RunState<Loaded>().record.reset(); }
