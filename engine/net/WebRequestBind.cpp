// The script face of the web request.
#include <map>
#include <memory>
#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/net/WebRequest.h"

namespace engine {

// Registers the request with the script layer: settings can be written, results only read. Lambdas
// stand in where a C++ signature does not suit a script, namely for default arguments, header
// tables and shared ownership.
void WebRequest::Bind(lua::ClassBuilder<WebRequest>& c) {
    c.Base<AsyncOperation>();
    c.Enum<WebRequestResult>("Result", {{"InProgress", WebRequestResult::InProgress},
                                        {"Success", WebRequestResult::Success},
                                        {"ConnectionError", WebRequestResult::ConnectionError},
                                        {"ProtocolError", WebRequestResult::ProtocolError},
                                        {"DataProcessingError", WebRequestResult::DataProcessingError}});
    c.Constant("DEFAULT_REDIRECT_LIMIT", DEFAULT_REDIRECT_LIMIT);
    c.Static("Get", &WebRequest::Get);
    // Two arguments mean form data; a script that sends another type passes it as the third.
    c.Static("Post", [](const std::string& url, const std::string& body) {
        return Post(url, body, "application/x-www-form-urlencoded");
    });
    // Post is overloaded in C++, so its bare address is ambiguous; the signature picks the version
    // taking a content type.
    c.Static("Post", lua::Overload<std::shared_ptr<WebRequest>(const std::string&, const std::string&,
                                                               const std::string&)>(&WebRequest::Post));
    // Raw bytes with a table of headers.
    c.Static("Post", [](const std::string& url, std::string bytes, const std::map<std::string, std::string>& headers) {
        // The table arrives as a map, so the headers are added in sorted name order, not in the
        // order the script wrote them.
        HttpHeaders list;
        for (const auto& [name, value] : headers) list.Add(name, value);
        return Post(url, std::move(bytes), list);
    });
    c.Static("Create", &WebRequest::Create);
    c.Static("GetTexture", &WebRequest::GetTexture);

    // OpenHandle copies these settings into the curl handle, so a change made once the handle is
    // open does not affect that transfer.
    c.Field("url", &WebRequest::url);
    c.Field("method", &WebRequest::method);
    c.Field("timeout", &WebRequest::timeout);
    c.Field("redirectLimit", &WebRequest::redirectLimit);
    c.Method("SetRequestHeader", &WebRequest::SetRequestHeader);
    c.Method("GetRequestHeader", &WebRequest::GetRequestHeader);
    // A default argument is not part of a member pointer's type, so the one-argument form needs
    // its own entry. It leaves any Content-Type already set as it was.
    c.Method("SetUploadData", [](WebRequest& r, std::string bytes) { r.SetUploadData(std::move(bytes)); });
    c.Method("SetUploadData", &WebRequest::SetUploadData);
    // Answers the request itself, the operation a script waits on.
    c.Method("SendWebRequest", [](std::shared_ptr<WebRequest> r) {
        // The C++ method returns a plain reference; returning the shared pointer lets the script
        // share ownership while it waits.
        r->SendWebRequest();
        return r;
    });
    c.Method("Abort", &WebRequest::Abort);

    c.ReadOnlyField("responseCode", &WebRequest::responseCode);
    c.ReadOnlyField("result", &WebRequest::result);
    // Gives the result as text, beside the enum value in "result".
    c.Property("resultName", [](const WebRequest& r) { return std::string(WebRequestResultName(r.result)); });
    c.ReadOnlyField("error", &WebRequest::error);
    c.ReadOnlyField("downloadProgress", &WebRequest::downloadProgress);
    c.ReadOnlyField("uploadProgress", &WebRequest::uploadProgress);
    c.ReadOnlyField("downloadedBytes", &WebRequest::downloadedBytes);
    c.ReadOnlyField("uploadedBytes", &WebRequest::uploadedBytes);
    c.ReadOnlyField("isDone", &WebRequest::isDone);
    c.ReadOnlyField("isSent", &WebRequest::isSent);
    c.Property("progress", [](const WebRequest& r) { return r.Progress(); });
    // The body as the request holds it, without a copy.
    c.Property("downloadHandler", [](std::shared_ptr<WebRequest> r) {
        // This pointer shares the request's ownership but points at its member, so a script
        // holding only the handler keeps the whole request alive.
        return std::shared_ptr<DownloadHandler>(r, &r->downloadHandler);
    });
    c.Method("GetResponseHeader", &WebRequest::GetResponseHeader);
    c.Method("GetResponseHeaders", &WebRequest::GetResponseHeaders);
    c.Property("texture", &WebRequest::Texture);
    c.Property("isTextureRequest", &WebRequest::isTextureRequest);
}

} // namespace engine
