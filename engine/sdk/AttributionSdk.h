#pragma once
// The install-attribution SDK, per runtime. The device's SDK lies outside the system; what the app hands it is
// this interface. Until a runtime installs one it uses a RecordingAttributionSdk, which keeps every call.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdk {

using AttributionParameters = std::map<std::string, std::string>;

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void SetDeveloperKey(const std::string& key) = 0;
    virtual void SetAppId(const std::string& appId) = 0;
    // Starts tracking; the SDK's answers go to the scene object of that name.
    virtual void Start(const std::string& developerKey, const std::string& callbackObjectName) = 0;
    virtual void SendEvent(const std::string& eventName, const AttributionParameters& parameters) = 0;
    virtual void StopTracking(bool stop) = 0;
};

// The SDK's standard names.
struct AttributionNames {
    static constexpr const char* CALLBACK_OBJECT_NAME = "AttributionSdkCallbacks";
    static constexpr const char* LEVEL_ACHIEVED = "level_achieved";
    static constexpr const char* TUTORIAL_COMPLETION = "tutorial_completion";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* CONTENT_ID = "content_id";
    static constexpr const char* CONTENT_TYPE = "content_type";
};

// The stand-in: each call as its name, its text arguments and its parameter map, in order.
class RecordingAttributionSdk : public IAttributionSdk {
public:
    struct Call {
        std::string what;
        std::vector<std::string> args;
        AttributionParameters parameters;
    };

    void SetDeveloperKey(const std::string& key) override { calls.push_back({"SetDeveloperKey", {key}, {}}); }
    void SetAppId(const std::string& appId) override { calls.push_back({"SetAppId", {appId}, {}}); }
    void Start(const std::string& developerKey, const std::string& callbackObjectName) override {
        calls.push_back({"Start", {developerKey, callbackObjectName}, {}});
    }
    void SendEvent(const std::string& eventName, const AttributionParameters& parameters) override {
        calls.push_back({"SendEvent", {eventName}, parameters});
    }
    void StopTracking(bool stop) override { calls.push_back({"StopTracking", {stop ? "true" : "false"}, {}}); }

    std::vector<Call> calls;
};

class AttributionSdk {
public:
    // Installs the current runtime's SDK (null puts a fresh recording stand-in back).
    static void Install(std::shared_ptr<IAttributionSdk> sdk);
    static std::shared_ptr<IAttributionSdk> Current();
};

} // namespace engine::sdk
