#pragma once
// The catalogue's per-run state: the current catalogue and whether a load has ended.
#include <memory>

class SummaryModel;

struct SummaryModelState {
    std::shared_ptr<SummaryModel> instance;
    bool isLoadFinish = false;
};
