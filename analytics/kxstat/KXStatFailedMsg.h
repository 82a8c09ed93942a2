#pragma once
// Tracker one's failed-message store: posts that failed, persisted as compact JSON under
// "TAVROQVErrorMsgJson" as {"list":[{"url":...,"json":...}]}. The record kind and the bookkeeping fields stay
// in memory, so entities loaded after a restart carry no kind.
#include <cstdint>
#include <vector>
#include <string>

namespace TAVROSTAT {

enum class KXStatDataType {
    None = 0,     // not known (stored before a restart)
    BaseData = 1, // an event record
    ADSData = 2,  // an ad record
};

struct KXStatFailedMsgEntity {
    std::string url;  // the full address the post went to
    std::string json; // the body
    KXStatDataType data_type = KXStatDataType::None;

    // In memory only: which entity of the run this is, and the resend round that last took it.
    std::uint64_t id = 0;
    std::uint64_t round = 0;

    template <class V>
    void VisitFields(V& v) {
        v("url", url);
        v("json", json);
    }
};

struct KXStatFailedMsg {
    std::vector<KXStatFailedMsgEntity> list;

    template <class V>
    void VisitFields(V& v) {
        v("list", list);
    }
};

} // namespace TAVROSTAT
