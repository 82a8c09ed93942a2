#pragma once
// A rounded raw image that shows the picture at an address. When url changes (noticed on the next physics
// step) it asks fetchImageAction for the texture and, when that gives none, downloads the picture itself:
// up to three tries 0.5 s apart, pictures narrower than 64 pixels refused. Each downloaded picture is handed
// to cacheImageAction. An address is fetched once until it changes; a new address starts over (an earlier
// download still running is dropped). The extend margin shrinks the drawn picture inside the rect.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "shell/widgets/RoundCornerRawImage.h"

class WebImage : public RoundCornerRawImage {
public:
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using FetchAction = std::function<TexturePtr(const std::string& url)>;
    using CacheAction = std::function<void(const TexturePtr& texture, const std::string& url, bool isDisposeTex)>;

    static constexpr int RETRY_COUNT = 3;
    static constexpr float RETRY_SECONDS = 0.5f;
    static constexpr int MIN_WIDTH = 64;

    engine::Vector2 extend() const { return m_Extend; }
    // A different value is stored and marks the mesh dirty.
    void SetExtend(const engine::Vector2& value);

    // The address of the picture to show.
    std::string url;
    // First source of the picture.
    FetchAction fetchImageAction;
    // Receives each picture the image downloads itself.
    CacheAction cacheImageAction;
    // The address last fetched.
    std::string mCachUrl;
    // Set when a download of the current address succeeded.
    bool mIsSucceed = false;

    bool ShouldFetch() const { return !url.empty() && url != mCachUrl; }
    void DoFetch();
    engine::Routine DefaultFetchAction(std::string url, int retryCount);
    engine::Routine FetchImage(std::string url);

    // With a texture: its pixel size plus the margin.
    void SetNativeSize() override;
    void FixedUpdate() override;

    template <class V>
    void VisitFields(V& v) {
        RoundCornerRawImage::VisitFields(v);
        v("m_Extend", m_Extend);
        v("url", url);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 m_Extend{0, 0};
    engine::RoutineHandle m_download;
};
