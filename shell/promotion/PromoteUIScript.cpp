#include "shell/promotion/PromoteUIScript.h"

#include "core/services/NumberText.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationURL.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "shell/promotion/BannerItemScript.h"
#include "shell/promotion/MoreGameButtonScript.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/TableItemScript.h"
#include "shell/promotion/ui/PageView.h"

using engine::RectTransform;
using engine::Vector2;

namespace MoreGame {
namespace {

constexpr float FADE_SECONDS = 0.4f;
constexpr float SLIDE_SECONDS = 0.5f;

// The class-wide simulated device belongs to the run.
struct SimState {
    PromoteUIScript::SimDevice device = PromoteUIScript::SimDevice::iPhoneX;
};

void SetActive(RectTransform* rect, bool active) {
    if (rect) rect->gameObject()->SetActive(active);
}

std::string Number(float value) {
    std::string out;
    NumberText::AppendGeneral(out, value);
    return out;
}

} // namespace

PromoteUIScript::SimDevice PromoteUIScript::Sim() { return engine::Runtime::Get().Service<SimState>().device; }
void PromoteUIScript::SetSim(SimDevice device) { engine::Runtime::Get().Service<SimState>().device = device; }

void PromoteUIScript::Awake() {
    if (auto prefab = engine::Resources::Load<engine::Template>("MoreGameButton")) mMoreGameButtonPrefab = prefab;
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = engine::Screen::width() > engine::Screen::height() ? 0.0f : 1.0f;
    SetActive(bgPanel.Get(), false);
    if (engine::Button* button = close.Get()) {
        button->onClick.Clear();
        button->onClick.Add([this] { StartRoutine(Close()); });
    }
    SetActive(Mask.Get(), false);
    engine::Transform* page = transform();
    auto* second = page->childCount() > 1 ? dynamic_cast<RectTransform*>(page->GetChild(1)) : nullptr;
    if (!second) {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject()->name, this);
        engine::Object::Destroy(gameObject());
        return;
    }
    Panel = engine::Ref<RectTransform>(second);
    Refresh();
}

void PromoteUIScript::Update() {
    Refresh();
    if (t > BANNER_SECONDS) {
        t = 0;
        if (UI::PageView* pager = mPageView.Get()) pager->GotoPage((pager->currentPage() + 1) % (pager->totalPage() + 1), true);
    }
    t += engine::Time::deltaTime();
}

MoreGameButtonScript* PromoteUIScript::MoreGameButton() {
    if (!mMoreGameButton && mMoreGameButtonPrefab) {
        engine::SceneObject* copy = engine::Instantiate(*mMoreGameButtonPrefab);
        auto* button = copy ? copy->GetComponent<MoreGameButtonScript>() : nullptr;
        if (!button) {
            engine::Log::Error("The template MoreGameButton has no MoreGameButtonScript", this);
            if (copy) engine::Object::Destroy(copy);
            return nullptr;
        }
        mMoreGameButton = engine::Ref<MoreGameButtonScript>(button);
        copy->SetActive(false);
    }
    return mMoreGameButton.Get();
}

PromoteUIScript::ListSupplier PromoteUIScript::getBanners() const {
    return [] {
        PromoteManager* client = PromoteManager::Instance();
        return client ? client->GetBanners() : std::vector<std::shared_ptr<DisplayModel>>();
    };
}

PromoteUIScript::ListSupplier PromoteUIScript::getTables() const {
    return [] {
        PromoteManager* client = PromoteManager::Instance();
        return client ? client->GetTables() : std::vector<std::shared_ptr<DisplayModel>>();
    };
}

void PromoteUIScript::OpenP1(bool chinese, std::function<std::shared_ptr<DisplayModel>()>, ListSupplier, ListSupplier) {
    MoreGameButtonScript* button = MoreGameButton();
    if (!button) return;
    if (button->gameObject()->activeSelf()) return;
    isChinese = chinese;
    button->Show();
    auto* rect = button->GetComponent<RectTransform>();
    engine::Transform* stageParent = P2 ? P2->parent() : transform();
    button->transform()->SetParent(stageParent, true);
    button->transform()->SetLocalScale(engine::Vector3::one);
    if (rect) {
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(1, 1));
        rect->SetOffsetMin(Vector2(0, 0));
        rect->SetOffsetMax(Vector2(0, 0));
    }
    button->gameObject()->SetActive(true);
    engine::Ref<MoreGameButtonScript> entry(button);
    button->OnClick = [this, entry] {
        MoreGameButtonScript* b = entry.Get();
        if (!b) return;
        if (!IsDataValid()) {
            engine::ApplicationURL::OpenURL(b->DefaultURL);
            return;
        }
        StartRoutine(OpenP2());
        b->gameObject()->SetActive(false);
    };
    SetActive(P2.Get(), false);
    SetActive(bgPanel.Get(), false);
}

void PromoteUIScript::OnClickMoreGame(std::function<void()> onClickClose) {
    if (onClickClose) mOnClickClose = std::move(onClickClose);
    IsDataValid(); // the lists stage two shows
    StartRoutine(OpenP2());
}

bool PromoteUIScript::IsDataValid() {
    _banners = getBanners()();
    _tables = getTables()();
    std::erase_if(_banners, [](const std::shared_ptr<DisplayModel>& m) { return !m || !m->banner; });
    std::erase_if(_tables, [](const std::shared_ptr<DisplayModel>& m) { return !m || !m->icon; });
    return !_banners.empty() && !_tables.empty();
}

engine::Routine PromoteUIScript::OpenP2() {
    SetActive(Mask.Get(), true);
    SetActive(P2.Get(), false);
    if (auto* dim = bgPanel ? bgPanel->GetComponent<engine::Graphic>() : nullptr) {
        auto fade = engine::Tweens::DoFade(dim, 1, FADE_SECONDS);
        co_await fade->WaitForCompletion();
    }
    SetActive(bgPanel.Get(), true);
    if (RectTransform* panel = P2.Get()) {
        panel->SetAnchoredPosition(Vector2(0, HIDDEN_Y));
        panel->gameObject()->SetActive(true);
        auto slide = engine::Tweens::DoAnchorPos(panel, Vector2(0, 0), SLIDE_SECONDS)->SetEase(engine::Ease::OutCubic);
        co_await slide->WaitForCompletion();
    }
    SetActive(Mask.Get(), false);
    CreateBanner();
    CreateTable();
    if (root && bannerRoot && tableRoot)
        root->SetSizeDelta(Vector2(root->sizeDelta().x, bannerRoot->sizeDelta().y + tableRoot->sizeDelta().y));
    co_await engine::NextFrame{};
}

std::shared_ptr<engine::Template> PromoteUIScript::ItemTemplate(const char* name, RectTransform* container) {
    auto original = engine::Resources::Load<engine::Template>(name);
    if (!original) engine::Log::Error(std::string("The more-games template ") + name + " is missing");
    if (container)
        for (int i = container->childCount() - 1; i >= 0; --i) {
            engine::SceneObject* child = container->GetChild(i)->gameObject();
            // Detached first, so that the new items are the only children from now on.
            child->SetParent(nullptr, false);
            engine::Object::Destroy(child);
        }
    return original;
}

void PromoteUIScript::CreateBanner() {
    if (!P2 || !bannerRoot) return;
    auto original = ItemTemplate("BannerItem", bannerRoot.Get());
    const float w = P2->rect().width;
    bannerHeight = w / BANNER_ASPECT;
    bannerRoot->SetSizeDelta(Vector2(w * static_cast<float>(_banners.size()), bannerHeight));
    if (RectTransform* view = bannerView.Get()) {
        view->SetSizeDelta(Vector2(view->sizeDelta().x, bannerHeight));
        mPageView = engine::Ref<UI::PageView>(view->GetComponent<UI::PageView>());
    }
    if (!original) return;
    for (std::size_t i = 0; i < _banners.size(); ++i) {
        engine::SceneObject* copy = engine::Instantiate(*original);
        copy->SetParent(bannerRoot->gameObject(), true);
        copy->transform()->SetLocalScale(engine::Vector3::one);
        if (auto* item = copy->GetComponent<BannerItemScript>()) item->Setup(*_banners[i], static_cast<std::int32_t>(i));
        if (auto* rect = copy->GetComponent<RectTransform>()) {
            rect->SetSizeDelta(Vector2(w, bannerHeight));
            rect->SetAnchoredPosition(Vector2(w * static_cast<float>(i), 0));
        }
    }
}

void PromoteUIScript::CreateTable() {
    if (!P2 || !tableRoot) return;
    auto original = ItemTemplate("TableItem", tableRoot.Get());
    const float w = P2->rect().width;
    tableRoot->SetSizeDelta(Vector2(w, ROW_HEIGHT * static_cast<float>(_tables.size())));
    tableRoot->SetAnchoredPosition(Vector2(0, -bannerHeight));
    if (!original) return;
    for (std::size_t i = 0; i < _tables.size(); ++i) {
        engine::SceneObject* copy = engine::Instantiate(*original);
        copy->SetParent(tableRoot->gameObject(), true);
        copy->transform()->SetLocalScale(engine::Vector3::one);
        if (auto* row = copy->GetComponent<TableItemScript>()) row->Setup(*_tables[i], static_cast<std::int32_t>(i + 1));
        if (auto* rect = copy->GetComponent<RectTransform>()) {
            rect->SetSizeDelta(Vector2(w, ROW_HEIGHT));
            rect->SetAnchoredPosition(Vector2(0, -ROW_HEIGHT * static_cast<float>(i)));
        }
    }
}

engine::Routine PromoteUIScript::Close() {
    if (closeSound) {
        auto* source = GetComponent<engine::AudioSource>();
        if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
        source->PlayOneShot(closeSound);
    }
    SetActive(Mask.Get(), true);
    if (RectTransform* panel = P2.Get()) {
        auto slide = engine::Tweens::DoAnchorPos(panel, Vector2(0, HIDDEN_Y), SLIDE_SECONDS)->SetEase(engine::Ease::InCubic);
        co_await slide->WaitForCompletion();
    }
    SetActive(P2.Get(), false);
    if (auto* dim = bgPanel ? bgPanel->GetComponent<engine::Graphic>() : nullptr) {
        auto fade = engine::Tweens::DoFade(dim, 0, FADE_SECONDS);
        co_await fade->WaitForCompletion();
    }
    SetActive(bgPanel.Get(), false);
    SetActive(Mask.Get(), false);
    if (mOnClickClose) mOnClickClose();
    engine::Resources::UnloadUnusedAssets();
}

void PromoteUIScript::CloseAll() {
    StartRoutine(Close());
    if (MoreGameButtonScript* button = mMoreGameButton.Get()) button->Hide();
}

engine::Rect PromoteUIScript::GetSafeArea() const {
    engine::Rect area = engine::Screen::safeArea();
    const SimDevice device = Sim();
    if (!engine::Application::isEditor() || device == SimDevice::None) return area;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const engine::Rect* normalised = device == SimDevice::iPhoneX ? NSA_iPhoneX : NSA_iPhoneXsMax;
    const engine::Rect& n = normalised[w < h ? 0 : 1];
    return engine::Rect(n.x * w, n.y * h, n.width * w, n.height * h);
}

void PromoteUIScript::Refresh() {
    const engine::Rect area = GetSafeArea();
    if (area.x != LastSafeArea.x || area.y != LastSafeArea.y || area.width != LastSafeArea.width ||
        area.height != LastSafeArea.height)
        ApplySafeArea(area);
}

void PromoteUIScript::ApplySafeArea(engine::Rect r) {
    LastSafeArea = r;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    RectTransform* panel = Panel.Get();
    if (!panel) return;
    panel->SetAnchorMin(Vector2(r.x / w, r.y / h));
    panel->SetAnchorMax(Vector2((r.x + r.width) / w, (r.y + r.height) / h));
    engine::Log::Info("New safe area applied to " + panel->gameObject()->name + ": x=" + Number(r.x) + ", y=" +
                          Number(r.y) + ", w=" + Number(r.width) + ", h=" + Number(r.height) + " on full extents w=" +
                          Number(w) + ", h=" + Number(h),
                      this);
}

void PromoteUIScript::Bind(engine::lua::ClassBuilder<PromoteUIScript>& c) {
    c.Base<engine::Component>();
    c.Method("OpenP1", [](PromoteUIScript& p, bool chinese) { p.OpenP1(chinese); });
    c.Method("OnClickMoreGame", [](PromoteUIScript& p) { p.OnClickMoreGame(); });
    c.Method("OnClickMoreGame", [](PromoteUIScript& p, std::function<void()> onClose) { p.OnClickMoreGame(std::move(onClose)); });
    c.Method("IsDataValid", &PromoteUIScript::IsDataValid);
    c.Method("CreateBanner", &PromoteUIScript::CreateBanner);
    c.Method("CreateTable", &PromoteUIScript::CreateTable);
    c.Method("CloseAll", &PromoteUIScript::CloseAll);
    c.Method("Refresh", &PromoteUIScript::Refresh);
    c.Property("MoreGameButton", &PromoteUIScript::MoreGameButton);
    c.Field("ConformX", &PromoteUIScript::ConformX);
    c.Field("ConformY", &PromoteUIScript::ConformY);
    c.Field("bannerHeight", &PromoteUIScript::bannerHeight);
    c.Field("isChinese", &PromoteUIScript::isChinese);
}

} // namespace MoreGame
