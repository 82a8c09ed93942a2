/*
 * Checks the channel name when the component starts to decide on attribution, then marks its own
 * scene object as persistent.
 */
#include "analytics/sdk/InitSDK.h"

#include "analytics/AnalyticsSettings.h"
#include "analytics/sdk/AttributionEventHelper.h"
#include "core/bridge/ZNUtils.h"
#include "engine/scene/SceneObject.h"

void InitSDK::Start() {
    if (ZNUtils::GetChannelName() == STORE_CHANNEL) AttributionEventHelper::Init("", AnalyticsSettings::Get().packageId);
    engine::SceneObject::DontDestroyOnLoad(gameObject());
}
