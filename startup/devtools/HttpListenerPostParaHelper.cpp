/*
 * Checks the request's Content-Type header first, then copies each part the listener parsed into a
 * value of its own, in the order received.
 */
#include "startup/devtools/HttpListenerPostParaHelper.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which plain char can produce for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsMultipartForm(const std::string& contentType) {
    const std::string lower = Lower(contentType);
    // Searching backwards from position 0 makes rfind a prefix test.
    return lower.rfind("multipart/form-data;", 0) == 0 && lower.find("boundary=") != std::string::npos;
}

} // namespace

std::vector<HttpListenerPostValue> HttpListenerPostParaHelper::GetHttpListenerPostValue() const {
    std::vector<HttpListenerPostValue> values;
    if (!IsMultipartForm(m_request.Header("Content-Type"))) return values;
    for (const engine::HttpListenerFormPart& part : m_request.formParts) {
        HttpListenerPostValue value;
        value.type = part.contentType.empty() ? HttpListenerPostValue::TEXT : HttpListenerPostValue::FILE;
        value.name = part.name;
        value.datas = part.content;
        values.push_back(std::move(value));
    }
    return values;
}
