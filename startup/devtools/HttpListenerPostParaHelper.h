#pragma once
// The parts of a posted multipart form (RFC 7578). The listener parses the body; this keeps the parts of a
// request whose content type is "multipart/form-data;" (letter case ignored) with a boundary, and tells
// files (parts that carried a Content-Type) from text fields. Any other body gives no parts.
#include <string>
#include <vector>

#include "engine/net/HttpListenerRequest.h"

struct HttpListenerPostValue {
    static constexpr int TEXT = 0;
    static constexpr int FILE = 1;

    int type = TEXT;
    std::string name;
    std::string datas;
};

class HttpListenerPostParaHelper {
public:
    explicit HttpListenerPostParaHelper(const engine::HttpListenerRequest& request) : m_request(request) {}

    std::vector<HttpListenerPostValue> GetHttpListenerPostValue() const;

private:
    const engine::HttpListenerRequest& m_request;
};
