#include "shell/promotion/PromoteManager.h"

#include "engine/runtime/Log.h"

void PromoteManager::Log(const std::string& text, const engine::Object* context) {
    if (isPromoteLogEnabled) engine::Log::Info(LOG_PREFIX + text, context);
}

void PromoteManager::LogWarning(const std::string& text, const engine::Object* context) {
    if (isPromoteLogEnabled) engine::Log::Warning(LOG_PREFIX + text, context);
}

void PromoteManager::LogError(const std::string& text, const engine::Object* context) {
    if (isPromoteLogEnabled) engine::Log::Error(LOG_PREFIX + text, context);
}

void PromoteManager::LogError(const std::exception& error) {
    if (isPromoteLogEnabled) engine::Log::Exception(error.what());
}

void PromoteManager::OnMoreGameEntriesFetched(std::size_t entryCount) {
    m_moreGameFetched = true;
    m_moreGameEntryCount = entryCount;
}

void PromoteManager::DoInit() {
    if (m_initialised) return;
    m_initialised = true;
}
