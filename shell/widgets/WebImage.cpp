/*
 * Each physics step compares the wanted address with the last one fetched and, on a difference,
 * replaces whatever download was running. The texture comes from the caller's action or from a
 * routine that retries FetchImage until mIsSucceed is set. Drawing is left to the base class,
 * whose mesh is then adjusted by the margin.
 */
#include "shell/widgets/WebImage.h"

#include "core/services/CommonRequests.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "shell/widgets/ExtendMargin.h"

void WebImage::SetExtend(const engine::Vector2& value) {
    if (value == m_Extend) return;
    m_Extend = value;
    SetVerticesDirty();
}

void WebImage::FixedUpdate() {
    if (ShouldFetch()) DoFetch();
}

void WebImage::DoFetch() {
    // A new address is downloaded afresh: an earlier success or a download still running counts for nothing.
    if (m_download.IsValid()) StopRoutine(m_download);
    m_download = {};
    mIsSucceed = false;
    TexturePtr fetched = fetchImageAction ? fetchImageAction(url) : nullptr;
    if (fetched) SetTexture(fetched);
    else m_download = StartRoutine(DefaultFetchAction(url, RETRY_COUNT));
    // Recorded whatever the outcome, so an address that failed is not asked for again on every
    // physics step.
    mCachUrl = url;
}

engine::Routine WebImage::DefaultFetchAction(std::string url, int retryCount) {
    if (!CommonRequests::IsReachable()) co_return;
    for (int i = 0; i < retryCount && !mIsSucceed; ++i) {
        engine::Routine fetch = FetchImage(url);
        co_await std::move(fetch);
        // The wait follows every try, a successful one included: three failed tries spend 1.5 s
        // here besides the download time.
        co_await engine::WaitForSeconds{RETRY_SECONDS};
    }
}

engine::Routine WebImage::FetchImage(std::string url) {
    engine::Log::Info("Fetching: " + url);
    CommonRequests::InstallTextureDecoder();
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetTexture(url);
    request->SendWebRequest();
    co_await request;
    if (request->result == engine::WebRequestResult::ConnectionError ||
        request->result == engine::WebRequestResult::ProtocolError) {
        engine::Log::Error("failed to fetch: " + url + "\n" + request->error);
        co_return;
    }
    auto picture = std::dynamic_pointer_cast<engine::Texture2D>(request->Texture());
    // A width of 63 is refused and 64 accepted. Leaving early keeps mIsSucceed false, which makes
    // the calling loop try again.
    if (!picture || picture->width() < MIN_WIDTH) co_return;
    mIsSucceed = true;
    SetTexture(picture);
    if (cacheImageAction) cacheImageAction(picture, url, false);
}

void WebImage::SetNativeSize() {
    const auto& t = texture();
    if (!t) return;
    ExtendMargin::SetNativeSize(*this, engine::Vector2(static_cast<float>(t->width()), static_cast<float>(t->height())),
                                m_Extend);
}

void WebImage::OnPopulateMesh(engine::VertexHelper& vh) {
    RoundCornerRawImage::OnPopulateMesh(vh);
    // The margin works on the vertices the base class has just written, so this call has to come
    // second.
    ExtendMargin::Apply(vh, GetPixelAdjustedRect(), m_Extend);
}
