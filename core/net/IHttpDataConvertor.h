#pragma once
// Turns send packages into request bodies and answers into receive packages for HttpManager.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/HttpRevPackage.h"
#include "core/net/HttpSendPackage.h"

class IHttpDataConvertor {
public:
    using HeaderMap = std::map<std::string, std::string>;

    virtual ~IHttpDataConvertor() = default;

    // The body of the request. header is HttpManager::HTTPHeader (null when none is set); headers added to it
    // here go out with this request and every later one. No value sends an empty body.
    virtual std::optional<std::vector<std::uint8_t>> ConvertSendNetDataToBytes(
        const std::shared_ptr<HttpSendPackage>& package, HeaderMap* header) = 0;
    // Fills the receive package (which may be null) from the answer's text and headers.
    virtual std::shared_ptr<HttpRevPackage> FillRevNetData(const std::shared_ptr<HttpRevPackage>& package,
                                                           const std::string& text, const HeaderMap& header) = 0;
};
