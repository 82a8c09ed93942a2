#pragma once
// A developer component: when it starts, it downloads "p001main" from url into the persistent folder at the
// hot-fix speed limit and logs every progress step, the error and the end.
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class WebRequestDownload;

class WebRequestDownloadTest : public engine::Component {
public:
    static inline const std::string DEFAULT_URL = "https://res.tavrogames.com/AssetBundle/p001/";

    // The folder address the file is fetched from (ends with "/"); a field of the scene that holds the component.
    std::string url = DEFAULT_URL;
    std::string fileName = "p001main";

    template <class V>
    void VisitFields(V& v) {
        v("url", url);
        v("fileName", fileName);
    }
    static void RegisterType();

    WebRequestDownloadTest();
    ~WebRequestDownloadTest() override;
    void Start() override;

    WebRequestDownload* download() const { return m_download.get(); }

private:
    engine::Routine Run();
    std::unique_ptr<WebRequestDownload> m_download;
};
