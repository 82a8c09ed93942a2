#include "packages/catalogue/SummaryModel.h"

#include "core/bridge/BridgeState.h"
#include "packages/catalogue/SummaryModelState.h"

std::shared_ptr<SummaryModel> SummaryModel::Instance() { return BridgeState<SummaryModelState>::Get().instance; }

bool SummaryModel::isLoadFinish() { return BridgeState<SummaryModelState>::Get().isLoadFinish; }

bool SummaryModel::DisabledThisInReview(const std::string& featureName) const {
    return !disableInReview.empty() && disableInReview.find(featureName) != std::string::npos;
}

bool SummaryModel::HandleJson(const std::string&) { return false; }

engine::Routine SummaryModel::Load(std::string) { co_return; }
