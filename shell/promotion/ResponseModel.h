#pragma once
// A server's answer around its payload, in the wire form: "act" (the outcome), "msg" and "data". `ACT_UNSET`
// is what "act" keeps when the answer leaves it out.
#include <cstdint>
#include <string>

namespace MoreGame {

template <class Data, std::int32_t ACT_UNSET = 0>
struct ResponseModel {
    std::int32_t act = ACT_UNSET;
    std::string msg;
    Data data;
    template <class V>
    void VisitFields(V& v) {
        v("act", act);
        v("msg", msg);
        v("data", data);
    }
};

} // namespace MoreGame
