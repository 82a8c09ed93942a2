/*
 * Keeps tracker one's posts back until DoInit and brings stored records up to date before they are
 * resent. Two switches work together: isInit decides whether DoPost sends or fails at once, and
 * the log's IsStartResend decides whether stored entities are handed out. A resend rewrites the
 * configuration version in a copy of the entity and passes that copy on.
 */
#include "analytics/kxstat/RWDStatHelper.h"

#include "analytics/kxstat/KXStatLog.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/serial/FieldSerializer.h"

namespace TAVROSTAT {

namespace {
struct VariantState {
    int remoteConfversion = RWDStatHelper::DEFAULT_REMOTE_CONF_VERSION;
};

// Parses a stored body as a record of type R, sets its configuration version and writes it again; the body
// unchanged when it does not parse.
template <class R>
std::string WithConfVersion(const std::string& json, const std::string& confVersion) {
    // Falling back to the original text means that a body that cannot be read is still resent,
    // with its old version.
    R record;
    if (!engine::serial::FromText(json, record)) return json;
    record.confVersion = confVersion;
    return engine::serial::ToText(record);
}
} // namespace

int& RWDStatHelper::remoteConfversion() { return engine::RunState<VariantState>().remoteConfversion; }

void RWDStatHelper::InitQV() {
    if (engine::Application::isDebugBuild())
        engine::Log::Info("<color=#00FF00>KXStat-TRACK-EVENT:</color> <color=#F020F0>RWDStatHelper>InitQV</color>");
    // The base start runs first, so the resend switch ends up off whatever that start does to it.
    KXStatHelper::InitQV();
    KXStatLog::IsStartResend() = false;
}

void RWDStatHelper::SetServerURL() { KXStatHelper::SetServerURL(); }

void RWDStatHelper::DoPost(const std::string& url, const std::string& appkey, const std::string& json,
                           Callback onFailed, Callback onSucceeded) {
    if (isInit) {
        KXStatHelper::DoPost(url, appkey, json, std::move(onFailed), std::move(onSucceeded));
        return;
    }
    // The failure callback runs before DoPost returns, not later as with a real post, and the
    // success callback is not called.
    if (onFailed) onFailed();
    if (engine::Application::isDebugBuild()) engine::Log::Info("KXStat 获取configversion失败>缓存事件:" + json);
}

std::string RWDStatHelper::GetConfVersion() { return std::to_string(remoteConfversion()); }

// Both switches are needed: with isInit alone the held records would stay in the store, and with
// the resend switch alone ResendTrackQVEvent would put each one straight back.
void RWDStatHelper::DoInit() {
    isInit = true;
    KXStatLog::IsStartResend() = true;
}

void RWDStatHelper::DelayInit() { StartRoutine(DelayInitRoutine()); }

engine::Routine RWDStatHelper::DelayInitRoutine() {
    co_await engine::WaitForSeconds{3.0f};
    DoInit();
}

KXStatDataType RWDStatHelper::KindOf(const KXStatFailedMsgEntity& entity) {
    if (entity.data_type != KXStatDataType::None) return entity.data_type;
    return entity.url.find(ADSRemote) != std::string::npos ? KXStatDataType::ADSData : KXStatDataType::BaseData;
}

void RWDStatHelper::ResendTrackQVEvent(const KXStatFailedMsgEntity& entity) {
    // An entity handed out has to be settled even when it is not sent, or it would go on counting
    // as in flight.
    if (!isInit) {
        // Not sent: back into the store, where it stays until the variant starts.
        KXStatLog::ResendFailed(entity);
        return;
    }
    KXStatFailedMsgEntity updated = entity;
    updated.data_type = KindOf(entity);
    updated.json = updated.data_type == KXStatDataType::ADSData
                       ? WithConfVersion<KXStateData_ADSData>(entity.json, GetConfVersion())
                       : WithConfVersion<KXStateData_BaseData>(entity.json, GetConfVersion());
    ResendEntity(updated);
}

} // namespace TAVROSTAT
