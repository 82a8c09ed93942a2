#pragma once
// The partner game list of one scene: fetched from the partner server 5 s after the manager awakes and shown
// by the list window, the rotating button and the native-ad overlay, which find the manager through Get. Each
// answer replaces the list, so a fetch and a window fill never list a game twice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "shell/promotion/PromotionGameData.h"

namespace engine {
class WebRequest;
}

class PromotionItemManager : public engine::Component {
public:
    static constexpr float FETCH_DELAY_SECONDS = 5.0f;
    static constexpr float REFRESH_DELAY_SECONDS = 1.0f;
    static constexpr const char* SERVER_ERROR = "服务器错误";
    static constexpr const char* NOT_CONNECTED = "连接不成功";

    std::vector<std::shared_ptr<PromotionGameData>> mItemDataList;
    // The partner list address: the partner server + "/getpromoinfo?appid=" + the partner's app id.
    std::string url;
    int TotalDataCount = 0;
    int DownloadIconCount = 0;
    std::function<void()> mOnRefreshFinished;
    float mDataLoadLeftTime = 0.0f;
    bool mIsWaittingRefreshData = false;
    bool mIsWaitLoadingMoreData = false;

    // The remembered manager, else the first one in the scene (remembered then); may be none.
    static PromotionItemManager* Get();

    std::shared_ptr<PromotionGameData> GetItemDataByIndex(int index) const;
    int TotalItemCount() const { return static_cast<int>(mItemDataList.size()); }
    void AddData(std::shared_ptr<PromotionGameData> data);
    // Fetches the list again.
    void Init();
    // Runs action about one second later.
    void RequestRefreshDataList(std::function<void()> action);

    // How a partner list request ended: an HTTP error, code 200, or any other code (0 for a network failure).
    enum class Answer { HttpError, Ok, OtherCode };
    static Answer AnswerOf(const engine::WebRequest& request);
    // Replaces the list with the games of an answer; an answer that does not read is logged and changes
    // nothing. Answers how many games it held, or -1.
    int TakeAnswer(const std::string& text);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("url", url);
    }

    static void RegisterType();

private:
    engine::Routine Fetch();
};
