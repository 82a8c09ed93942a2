#pragma once
// The social network SDK's app events, per runtime. The device's SDK lies outside the system; what the app
// hands it is this interface. Until a runtime installs one it uses a RecordingSocialSdk, which keeps every call
// and completes its initialisation when told to.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::sdk {

// A parameter value: a text or a number.
using SocialValue = std::variant<std::string, double>;
using SocialParameters = std::map<std::string, SocialValue>;

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Starts the initialisation; onComplete runs on the main thread once it has ended, either way.
    virtual void Init(std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                             const SocialParameters& parameters) = 0;
    virtual void LogPurchase(float revenue, const std::string& currency, const SocialParameters& parameters) = 0;
};

// The SDK's standard names.
struct SocialNames {
    static constexpr const char* LEVEL_ACHIEVED = "AchievedLevel";
    static constexpr const char* TUTORIAL_COMPLETED = "CompletedTutorial";
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* SUCCESS = "Success";
    static constexpr const char* CONTENT_ID = "ContentID";
    static constexpr const char* CONTENT_TYPE = "ContentType";
};

class RecordingSocialSdk : public ISocialSdk {
public:
    struct Call {
        std::string what;
        std::string name;
        std::optional<float> value;
        SocialParameters parameters;
        std::string currency;
    };

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onComplete) override {
        calls.push_back({"Init", "", std::nullopt, {}, ""});
        m_pending = std::move(onComplete);
    }
    void ActivateApp() override { calls.push_back({"ActivateApp", "", std::nullopt, {}, ""}); }
    void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                     const SocialParameters& parameters) override {
        calls.push_back({"LogAppEvent", eventName, valueToSum, parameters, ""});
    }
    void LogPurchase(float revenue, const std::string& currency, const SocialParameters& parameters) override {
        calls.push_back({"LogPurchase", "", revenue, parameters, currency});
    }

    // Ends a started initialisation as the device's SDK would: initialised or not, then the completion.
    void CompleteInit(bool success) {
        initialized = success;
        if (auto done = std::exchange(m_pending, nullptr)) done();
    }
    bool HasPendingInit() const { return static_cast<bool>(m_pending); }

    bool initialized = false;
    std::vector<Call> calls;

private:
    std::function<void()> m_pending;
};

class SocialSdk {
public:
    // Installs the current runtime's SDK (null puts a fresh recording stand-in back).
    static void Install(std::shared_ptr<ISocialSdk> sdk);
    static std::shared_ptr<ISocialSdk> Current();
};

} // namespace engine::sdk
