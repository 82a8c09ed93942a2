#pragma once
// What a Connector reports to. Called on pool threads, one call at a time per connector; a receiver that
// touches main-thread state hands the work to the main thread itself.
#include <cstdint>
#include <string>
#include <vector>

class Connector;

class IMsgReciever {
public:
    virtual ~IMsgReciever() = default;

    virtual void OnConnected(Connector* connector, bool result) = 0;
    virtual void OnMsgReaded(Connector* connector, const std::vector<std::uint8_t>& bytes) = 0;
    virtual void OnSended(Connector* connector, std::int32_t count) = 0;
    virtual void OnBroken(Connector* connector, const std::string& error) = 0;
};
