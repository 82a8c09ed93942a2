#pragma once
// The analytics settings of the build: a data asset "AnalyticsSettings" of the built-in resources (JSON of the
// fields below), read once per run by the field serialiser. Every address is empty by default, so a build
// that sets none posts nowhere; tests point them at a local server.
#include <memory>
#include <string>

class AnalyticsSettings {
public:
    static constexpr const char* ASSET_NAME = "AnalyticsSettings";

    // Tracker one's release base: the tracking server's address followed by "/v2".
    std::string trackingReleaseURL;
    // Tracker one's debug base: a development collector whose address ends with "/log_entry".
    std::string trackingDebugURL;
    // Seconds a tracking post may take before it counts as failed.
    int postTimeoutSeconds = 10;
    // The analytics server of tracker two, the app's package id and the attribution developer key.
    std::string analyticsServer;
    std::string packageId;
    std::string attributionDevKey;

    template <class V>
    void VisitFields(V& v) {
        v("trackingReleaseURL", trackingReleaseURL);
        v("trackingDebugURL", trackingDebugURL);
        v("postTimeoutSeconds", postTimeoutSeconds);
        v("analyticsServer", analyticsServer);
        v("packageId", packageId);
        v("attributionDevKey", attributionDevKey);
    }

    // The run's record, loaded from the built-in resources on first use; the defaults when the asset is
    // missing or is not a data asset.
    static const AnalyticsSettings& Get();
    // Forgets the loaded record, so the next Get reads the asset again.
    static void Reload();
};
