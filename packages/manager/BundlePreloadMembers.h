/*
 * Downloads bundles into the manager's cache and drives the manifest loads of a launch.
 * PreloadBundleRoutine does the work for one bundle; the list, dependency, scene and load-order
 * forms collect names and feed them to it one by one, and the promise forms try a blocking load
 * before they fall back on it. Requests in flight are shared through mCacheRequests, keyed by
 * path, and results land in bundleDic. In a launch the main manifest must come before the
 * resources manifest, and IsReady, which asset lookups require, is set after both.
 */
#pragma once
// Bodies of BundleGameManagerBase's preload and promise-load members (declared in its last public block).
// Included at the end of BundleGameManagerBase.h; routines run on the manager's own component.
//
// What the callbacks of a routine capture lives in shared state, not in the routine's frame: a routine that
// is stopped (a launch stops them all) must leave nothing behind that a still running one could reach.
// A child routine is made into a named local before it is awaited, so no temporary of the call spans the
// suspension.
#include <optional>
#include <stdexcept>

#include "core/config/SettingReader.h"
#include "packages/manager/BundleGameManagerBase.h"

// Answers from the cache, joins a request already running for the path, or sends a new one, and
// repeats a failed one when retry is set. Parameters are values because the routine outlives its
// caller. A routine stopped midway calls neither callback, which is why LoadBundlePromise needs a
// guard.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadBundleRoutine(std::string assetbundleName, std::string path,
                                                               BundleCallback onSucceed, ProgressCallback progressAction,
                                                               ErrorCallback onError, bool retry, int retriedCount) {
    const std::string& name = assetbundleName;
    auto fail = [&onError](const std::string& text) {
        if (onError) onError(std::runtime_error(text));
    };
    // Local files need no network.
    if (!BundlePreloads::MayReach(path)) {
        fail("Network.NotReachable : " + name);
        co_return;
    }
    if (!BundlePreloads::IsPreloadable(name, Common::ToLower(GamePackName()))) {
        fail("Not support bundle name: " + name);
        co_return;
    }
    if (const auto& dic = Fields().bundleDic) {
        auto cached = dic->find(name);
        if (cached != dic->end()) {
            // A copy, because onSucceed may change the cache and remove the entry the iterator
            // points to.
            Bundle bundle = cached->second;
            if (onSucceed) onSucceed(bundle);
            if (progressAction) progressAction(1.0f);
            co_return;
        }
    }

    std::shared_ptr<engine::BundleWebRequest> request;
    // A joining routine shares the outcome but reports no progress on the way. Its own pointer
    // keeps the request alive after the sender has removed the entry.
    if (auto inFlight = mCacheRequests.find(path); inFlight != mCacheRequests.end()) {
        request = inFlight->second;
        co_await request;
        co_await engine::NextFrame{};
    } else {
        std::int64_t size = 0;
        std::uint32_t crc = 0;
        // The main manifest bundle is fetched before the resources manifest, so on a first launch
        // there is nothing to look it up in and no reason to log an error. Its size and crc stay
        // 0.
        if (name != BundlePreloads::MAIN_MANIFEST_BUNDLE) {
            if (const auto& manifest = Fields().ResourcesManifest) {
                if (const auto* entry = manifest->Find(name)) {
                    size = entry->Size;
                    // Every attempt checks it, the retry too: a corrupt bundle is never accepted.
                    crc = entry->Crc;
                    engine::Log::Info("INFO: " + entry->ToString());
                }
            } else {
                engine::Log::Error("ResourcesManifest is NULLL");
            }
        }
        request = engine::BundleWebRequest::GetAssetBundle(path, crc);
        request->redirectLimit = BundlePreloads::REDIRECT_LIMIT;
        request->timeout = BundlePreloads::TIMEOUT_SECONDS;
        // Name and path are captured by value since the request can outlive a stopped routine. The
        // main manifest bundle is exempt because it is the source of the hashes; the empty text
        // stands for no objection.
        request->byteCheck = [name, path](const std::string& bytes) -> std::string {
            if (name == BundlePreloads::MAIN_MANIFEST_BUNDLE || CheckBundleBytes(name, bytes, path)) return {};
            return "Bundle " + name + " does not match its hash in the main manifest";
        };
        // Entered before the first suspension, so another routine asking for this path joins the
        // request instead of sending a second one.
        mCacheRequests[path] = request;
        request->SendWebRequest();
        // Polled frame by frame, because awaiting the request directly would leave no chance to
        // report progress.
        while (!request->isDone()) {
            if (progressAction) progressAction(BundlePreloads::RequestProgress(*request, size));
            co_await engine::NextFrame{};
        }
        co_await engine::NextFrame{};
    }

    // Only this request's entry goes: a later request of the same path may have taken its place.
    auto release = [this, &path, &request] {
        auto it = mCacheRequests.find(path);
        if (it != mCacheRequests.end() && it->second == request) mCacheRequests.erase(it);
    };
    if (request->result() == engine::WebRequestResult::Success) {
        if (Bundle bundle = request->assetBundle()) {
            engine::Log::Info("DIG : ab cached ----> \n" + path);
            // Read again here: the fields may have changed while the routine was suspended, and
            // the cache may not have been made yet.
            auto& dic = Fields().bundleDic;
            if (!dic) dic.emplace();
            (*dic)[name] = bundle;
            if (onSucceed) onSucceed(bundle);
        } else {
            fail("request is not bundle");
        }
        release();
        co_return;
    }
    // A file the server does not have will not appear by asking again, so this skips the retries.
    if (request->responseCode() == 404) {
        release();
        Error(request->error() + "\nCheck Fetch PATH:" + path, onError, true);
        co_return;
    }
    if (retry) {
        // The limit counts attempts, not repeats. If MAX_RETRY_COUNT were 3, a call starting at 0
        // would go again after the first failure (1) and the second (2), and the third failure (3)
        // would fall through to the final error.
        ++retriedCount;
        engine::Log::Info(BundlePreloads::TriedLine(retriedCount, MAX_RETRY_COUNT, path, mCacheRequests.size()));
        // Must come before the next attempt, which would otherwise find the failed request under
        // the same path and join it.
        release();
        if (retriedCount < MAX_RETRY_COUNT) {
            engine::Routine again =
                PreloadBundleRoutine(assetbundleName, path, onSucceed, progressAction, onError, retry, retriedCount);
            co_await std::move(again);
            co_return;
        }
    }
    release();
    Error(request->error() + "\nError Fetch:" + path, onError, false);
}

// Strictly one bundle after another, ending at the first failure: reject gets that error,
// onFinished is not called, and the bundles loaded so far stay in the cache. An empty list goes
// straight to onFinished with no bundles.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadGivenBundlesRoutine(std::vector<std::string> assetbundles,
                                                                     ProgressCallback loadProgressAction,
                                                                     BundlesCallback onFinished, ErrorCallback reject) {
    auto gathered = std::make_shared<BundlePreloads::Gathered>();
    const std::string root = ResRoot();
    const std::size_t count = assetbundles.size();
    for (std::size_t i = 0; i < count; ++i) {
        ProgressCallback progress;
        if (loadProgressAction)
            progress = [loadProgressAction, i, count](float p) {
                loadProgressAction(BundlePreloads::ListProgress(i, count, p));
            };
        engine::Routine preload = PreloadBundleRoutine(
            assetbundles[i], root + assetbundles[i],
            [gathered](Bundle b) {
                if (b) gathered->loaded.push_back(std::move(b));
            },
            std::move(progress), [gathered](const std::runtime_error& e) { gathered->failure = e; }, true, 0);
        co_await std::move(preload);
        // The child has run to its end when the await returns, so a failure its callback recorded
        // is visible here.
        if (gathered->failure) {
            if (reject) reject(*gathered->failure);
            co_return;
        }
    }
    if (onFinished) onFinished(gathered->loaded);
}

// Passes no result callbacks: the handle tells when the work has ended, and the cache tells what
// was loaded.
template <class T>
engine::RoutineHandle BundleGameManagerBase<T>::PreloadGivenBundlesAsync(std::vector<std::string> assetBundles,
                                                                         ProgressCallback loadingProgress) {
    return this->StartRoutine(PreloadGivenBundlesRoutine(std::move(assetBundles), std::move(loadingProgress), {}, {}));
}

template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadBundleWithDependenciesRoutine(std::string assetbundle,
                                                                               BundleCallback onFinished,
                                                                               ErrorCallback reject) {
    std::vector<std::string> deps;
    // Without a main manifest the list stays empty and the bundle is fetched as if it had no
    // dependencies.
    if (const auto& manifest = Fields().MainManifest) deps = manifest->GetAllDependencies(assetbundle);
    if (!deps.empty()) {
        auto outcome = std::make_shared<BundlePreloads::Gathered>();
        engine::Routine preload = PreloadGivenBundlesRoutine(
            deps, {}, [outcome](std::vector<Bundle> b) { outcome->finished.emplace(std::move(b)); },
            [outcome](const std::runtime_error& e) { outcome->failure = e; });
        co_await std::move(preload);
        // If the second of three dependencies fails, finished was never set and failure holds the
        // error, which goes to reject. The counted text serves when no failure was recorded, for
        // instance two bundles gathered for three dependencies.
        if (!outcome->finished || outcome->finished->size() < deps.size()) {
            if (reject)
                reject(outcome->failure ? *outcome->failure
                                        : std::runtime_error(BundlePreloads::DownloadFailedText(
                                              outcome->finished ? outcome->finished->size() : 0, deps.size())));
            co_return;
        }
    }
    // The callbacks are moved only now, as the branch above may still need reject. From here
    // PreloadBundleRoutine reports the outcome by itself.
    engine::Routine preload =
        PreloadBundleRoutine(assetbundle, ResRoot() + assetbundle, std::move(onFinished), {}, std::move(reject), true, 0);
    co_await std::move(preload);
}

template <class T>
engine::RoutineHandle BundleGameManagerBase<T>::PreloadBundleWithDependenciesCo(std::string assetbundle,
                                                                                BundleCallback onFinished,
                                                                                ErrorCallback reject) {
    return this->StartRoutine(
        PreloadBundleWithDependenciesRoutine(std::move(assetbundle), std::move(onFinished), std::move(reject)));
}

// Waits for each bundle before the next, and a failed one does not stop the rest. Skipped bundles
// still count in the numbers given to OnUpdate: with ten names of which the third is cached, the
// updates go from 2 of 10 to 4 of 10.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadAllBundles(BundlePredicate predicate, UpdateCallback OnUpdate) {
    std::vector<std::string> list;
    if (const auto& manifest = Fields().MainManifest)
        for (const std::string& name : manifest->GetAllAssetBundles())
            if (!predicate || predicate(name)) list.push_back(name);
    const std::string package = Common::ToLower(GamePackName());
    const std::string root = ResRoot();
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        const std::string& name = list[i];
        // Looked up on every pass, because other routines can fill the cache while this one is
        // suspended.
        const auto& dic = Fields().bundleDic;
        if (Common::ToLower(name).find(package) == std::string::npos || (dic && dic->count(name))) continue;
        ProgressCallback progress;
        if (OnUpdate) progress = [OnUpdate, i, count](float p) { OnUpdate(i + 1, count, p); };
        engine::Routine preload = PreloadBundleRoutine(name, root + name, {}, std::move(progress), {}, true, 0);
        co_await std::move(preload);
    }
    // Makes the routine take at least one frame, even when there was nothing to load.
    co_await engine::NextFrame{};
}

// Starts a routine for each bundle without waiting for the one before, so the downloads overlap,
// unlike in PreloadAllBundles. Nothing is handed back; the results show up in the cache.
template <class T>
void BundleGameManagerBase<T>::PreloadAllBundlesAsync() {
    const auto& manifest = Fields().MainManifest;
    if (!manifest) return;
    const std::string package = Common::ToLower(GamePackName());
    const std::string root = ResRoot();
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        const auto& dic = Fields().bundleDic;
        if (Common::ToLower(name).find(package) == std::string::npos || (dic && dic->count(name))) continue;
        this->StartRoutine(PreloadBundleRoutine(name, root + name, {}, {}, {}, true, 0));
    }
}

template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadSceneBundles(std::string sceneName, ProgressCallback loadProgressAction) {
    const SettingAsset* settings = SettingReader::Asset();
    // When loading from bundles is switched off, nothing is fetched and only the one-frame wait
    // remains.
    if (settings && settings->isLoadFromBundle) {
        std::optional<std::string> name = FindBundleNameByScene(sceneName);
        if (name && !name->empty()) {
            std::vector<std::string> list;
            if (const auto& manifest = Fields().MainManifest) list = manifest->GetAllDependencies(*name);
            // The scene's own bundle goes last, so it is fetched after everything it depends on.
            list.push_back(*name);
            engine::Routine preload = PreloadGivenBundlesRoutine(std::move(list), std::move(loadProgressAction), {}, {});
            co_await std::move(preload);
        }
    }
    co_await engine::NextFrame{};
}

// Keeps only those bundles of the load order whose name contains this package's name. No reject is
// passed on, so a caller is not told when a failure ends the list early.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadSameLoadOrderBundles(int loadOrder, bool isGeneral,
                                                                      ProgressCallback loadProgressAction) {
    std::vector<std::string> list;
    if (const auto& manifest = Fields().ResourcesManifest) {
        const std::string package = Common::ToLower(GamePackName());
        for (const std::string& name : manifest->GetSameLoadOrderBundles(loadOrder, isGeneral))
            if (name.find(package) != std::string::npos) list.push_back(name);
    }
    if (!list.empty()) {
        engine::Routine preload = PreloadGivenBundlesRoutine(std::move(list), std::move(loadProgressAction), {}, {});
        co_await std::move(preload);
    }
    co_await engine::NextFrame{};
}

// Not a coroutine itself: it hands back the routine of the general form, with no extra filter for
// scenes.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadSameLoadOrderSceneBundles(int loadOrder, bool isGeneral,
                                                                           ProgressCallback loadProgressAction) {
    return PreloadSameLoadOrderBundles(loadOrder, isGeneral, std::move(loadProgressAction));
}

// Never waits for a download. The first listing bundle that loads decides the result, even if it
// yields no asset; when none loads, null is returned at once.
template <class T>
std::shared_ptr<engine::Object> BundleGameManagerBase<T>::TryLoadAsset(const std::string& asset) {
    std::optional<std::vector<std::string>> names = FindAllBundleNameByAsset(asset);
    if (!names || names->empty()) return nullptr;
    for (const std::string& name : *names)
        if (Bundle bundle = LoadBundleAndDependencies(name, true))
            return bundle->LoadAsset(asset, core::SimpleTypeName<T>());
    // Fetches the listing bundles in the background, so that a later call for the same asset can
    // find them in the cache.
    this->StartRoutine(PreloadGivenBundlesRoutine(*names, {}, {}, {}));
    return nullptr;
}

template <class T>
engine::Promise<typename BundleGameManagerBase<T>::Bundle>
BundleGameManagerBase<T>::LoadBundlePromise(const std::string& assetbundleName) {
    // The captures refer to the arguments of this call, so the executor has to run before the call
    // returns; whatever is kept for later is captured by value.
    return engine::Promise<Bundle>([this, &assetbundleName](auto resolve, auto reject) {
        // A bundle that can be opened right away settles the promise without starting a routine.
        if (Bundle bundle = LoadBundle(assetbundleName, Common::ToLower(GamePackName()))) {
            resolve(bundle);
            return;
        }
        // Both callbacks hold the guard. When a launch stops the routine they are destroyed
        // uncalled, and the guard, still armed, rejects; otherwise the promise would stay pending.
        auto guard = std::make_shared<BundlePreloads::SettleGuard>(
            [reject, name = assetbundleName] { reject(engine::PromiseError("preload stopped: " + name)); });
        PreloadBundleWithDependenciesCo(
            assetbundleName,
            [resolve, guard](Bundle b) {
                // Disarmed before settling, so that the guard's own end does not try to reject a
                // promise that is already settled.
                guard->Disarm();
                resolve(std::move(b));
            },
            [reject, guard](const std::runtime_error& e) {
                guard->Disarm();
                reject(engine::PromiseError(std::string(e.what())));
            });
    });
}

// Goes in stages: a blocking load from the listing bundles, then a download of the first listing
// bundle, then, when that fails, a question through onClickRetry. A yes starts the whole sequence
// again.
template <class T>
engine::ObjectPromise BundleGameManagerBase<T>::LoadAssetPromise(const std::string& kind, const std::string& assetPath,
                                                                 RetryPrompt onClickRetry) {
    // The first prompt given becomes the manager's own and later ones do not replace it. The
    // manifest loads and CheckNetwork ask through it too.
    if (!OnClickRetry() && onClickRetry) OnClickRetry() = onClickRetry;
    return engine::ObjectPromise([&](auto resolve, auto reject) {
        if (!IsReady()) {
            reject(engine::PromiseError(core::SimpleTypeName<T>() + " is NOT ready"));
            return;
        }
        const std::string asset = Common::ToLower(assetPath);
        std::shared_ptr<engine::Object> result;
        std::optional<std::vector<std::string>> names = FindAllBundleNameByAsset(asset);
        if (names) {
            for (const std::string& name : *names) {
                // Missing dependencies are not logged here, since they are expected at this stage
                // and the download below fetches them.
                if (Bundle bundle = LoadBundleAndDependencies(name, false)) {
                    result = bundle->LoadAsset(asset, kind);
                    break;
                }
            }
        }
        if (result) {
            resolve(result);
            return;
        }
        if (!names || names->empty()) {
            reject(engine::PromiseError("can NOT find asset's bundles:" + asset));
            return;
        }
        // Also reached when a bundle loaded but did not yield the asset.
        LoadBundlePromise(names->front())
            .Done(
                [resolve, reject, kind, asset](const Bundle& bundle) {
                    std::shared_ptr<engine::Object> loaded = bundle ? bundle->LoadAsset(asset, kind) : nullptr;
                    if (loaded)
                        resolve(loaded);
                    else
                        reject(engine::PromiseError("can NOT find asset in its bundle:" + asset));
                },
                [resolve, reject, kind, asset, onClickRetry](const engine::PromiseError& error) {
                    // The prompt is the caller's code; if it throws, the promise still has to be
                    // settled, so the exception becomes the rejection.
                    try {
                        if (!onClickRetry) {
                            reject(error);
                            return;
                        }
                        // Shared between the prompt's callback and the timed wait, so that each
                        // can see whether the other has already decided.
                        auto answer = std::make_shared<BundlePreloads::PromptAnswer>();
                        const std::string gaveUp = asset + "\n" + error.message();
                        onClickRetry([answer, resolve, reject, kind, asset, onClickRetry, gaveUp](bool again) {
                            // An answer that is not accepted ends here and leaves the promise
                            // alone.
                            if (!answer->Accept(again)) return;
                            // Looked up when the answer comes rather than captured, as the manager
                            // may be gone by then.
                            T* self = T::Instance();
                            if (!again || !self) {
                                reject(engine::PromiseError("retry declined, can NOT load asset:" + gaveUp));
                                return;
                            }
                            // Passes the same prompt on, so a further failure asks again, and
                            // forwards the new promise's outcome to the one the caller holds.
                            self->LoadAssetPromise(kind, asset, onClickRetry)
                                .Done([resolve](const std::shared_ptr<engine::Object>& v) { resolve(v); },
                                      [reject](const engine::PromiseError& e) { reject(e); });
                        });
                        // The prompt may answer before it returns, and then there is nothing to
                        // wait for.
                        if (answer->answered) return;
                        // An answer that never comes must not leave the promise pending, nor may a launch
                        // that stops the wait.
                        auto unanswered = [answer, reject, gaveUp] {
                            if (answer->answered) return;
                            answer->expired = true;
                            reject(engine::PromiseError("retry unanswered, can NOT load asset:" + gaveUp));
                        };
                        auto guard = std::make_shared<BundlePreloads::SettleGuard>(unanswered);
                        T* self = T::Instance();
                        if (!self) return; // the guard goes now and rejects on the next frame
                        self->StartRoutine(BundlePreloads::WaitForAnswer(answer, [unanswered, guard] {
                            // Disarmed first because unanswered now takes over; it does nothing if
                            // an answer came in time.
                            guard->Disarm();
                            unanswered();
                        }));
                    } catch (...) {
                        reject(engine::PromiseError::FromCurrentException());
                    }
                });
    });
}

// The child routines return no value, so each step looks at the field its child should have
// filled. If one is missing, an error code is reported and the routine ends before IsReady is
// touched.
template <class T>
engine::Routine BundleGameManagerBase<T>::PreloadInitialFiles() {
    engine::Routine mainManifest = LoadMainManifest();
    co_await std::move(mainManifest);
    if (!Fields().MainManifest) {
        engine::Log::Error("Not Main Bundle Loaded");
        Error(emErrorCode::LoadMainManifestFailed, "");
        co_return;
    }
    engine::Routine resourcesManifest = LoadResourcesManifest();
    co_await std::move(resourcesManifest);
    PackageManagerState& s = Fields();
    if (!s.ResourcesManifest) {
        engine::Log::Error("Not ResourcesManifest Loaded");
        Error(emErrorCode::LoadResourcesManiFestFailed, "");
        co_return;
    }
    s.ResourcesPackages = Common::LoadResourcesPackages(Common::MAINAPP);
    s.Version = s.ResourcesManifest->RawData->Version;
    // Set last, since other code takes it as the sign that the manifests can be used. An error
    // code recorded on the way keeps it false.
    s.IsReady = s.ErrorCode == emErrorCode::None;
}

// Each round runs PreloadBundleRoutine with its own retries; only when those are used up is the
// prompt shown, and a yes starts another round.
template <class T>
engine::Routine BundleGameManagerBase<T>::LoadMainManifest() {
    for (;;) {
        auto got = std::make_shared<Bundle>();
        engine::Routine preload = PreloadBundleRoutine(
            BundlePreloads::MAIN_MANIFEST_BUNDLE, ResRoot() + BundlePreloads::MAIN_MANIFEST_BUNDLE,
            [got](Bundle b) { *got = std::move(b); }, {},
            [](const std::runtime_error& e) { engine::Log::Error(e.what()); }, true, 0);
        co_await std::move(preload);
        if (Bundle bundle = *got) {
            Fields().MainManifest =
                bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::ASSET_NAME);
            // The argument false releases the bundle but keeps the manifest object just loaded
            // from it, which is still needed.
            bundle->Unload(false);
            // The unloaded bundle stays out of the cache, so a later launch reads the file again.
            auto& dic = Fields().bundleDic;
            if (dic) {
                auto it = dic->find(BundlePreloads::MAIN_MANIFEST_BUNDLE);
                // Only this very bundle is taken out; an entry that another load has put under the
                // name stays.
                if (it != dic->end() && it->second == bundle) dic->erase(it);
            }
            co_return;
        }
        RetryPrompt prompt = OnClickRetry();
        // With no prompt there is nobody to ask, so the loop ends and PreloadInitialFiles reports
        // the missing manifest.
        if (!prompt) co_return;
        auto answer = std::make_shared<BundlePreloads::PromptAnswer>();
        prompt([answer](bool again) { answer->Accept(again); });
        engine::Routine wait = BundlePreloads::WaitForAnswer(answer);
        co_await std::move(wait);
        if (!answer->retry) co_return; // declined or unanswered: the launch gives up
    }
}

// Sends one request per round, with no automatic retries before the prompt. A 404 ends the load
// without asking, because the file is not there to be fetched.
template <class T>
engine::Routine BundleGameManagerBase<T>::LoadResourcesManifest() {
    for (;;) {
        const std::string path = ResRoot() + Common::RESOURCES_MANIFEST_FILE_NAME;
        engine::Log::Info("----> " + path);
        std::shared_ptr<engine::WebRequest> request =
            engine::WebRequest::Get(engine::BundleWebRequest::AddressOf(path));
        request->timeout = BundlePreloads::TIMEOUT_SECONDS;
        request->SendWebRequest();
        co_await request;
        if (request->result == engine::WebRequestResult::Success) {
            Fields().ResourcesManifest = ResourcesManifest::LoadContent(request->downloadHandler.Text());
            // Text that gives no manifest is treated like a failed download and leads on to the
            // prompt.
            if (Fields().ResourcesManifest) co_return;
        } else if (request->responseCode == 404) {
            engine::Log::Error("404: " + path);
            co_return;
        }
        RetryPrompt prompt = OnClickRetry();
        if (!prompt) co_return;
        auto answer = std::make_shared<BundlePreloads::PromptAnswer>();
        prompt([answer](bool again) { answer->Accept(again); });
        engine::Routine wait = BundlePreloads::WaitForAnswer(answer);
        co_await std::move(wait);
        if (!answer->retry) co_return; // declined or unanswered: the launch gives up
    }
}

// Returns when the network is reachable, the prompt is declined or the time runs out. It does not
// report which, so a caller that needs the network has to test for it.
template <class T>
engine::Routine BundleGameManagerBase<T>::CheckNetwork() {
    auto reachable = [] {
        return engine::Network::Reachability() != engine::NetworkReachability::NotReachable;
    };
    for (;;) {
        if (reachable()) {
            // Cleared on the way out here and after each wait, so that an old click cannot end the
            // next wait at once.
            hasInput = false;
            co_return;
        }
        auto answer = std::make_shared<BundlePreloads::PromptAnswer>();
        if (RetryPrompt prompt = OnClickRetry()) {
            prompt([answer](bool again) {
                if (!answer->Accept(again)) return;
                // Set on the current instance, since the one that asked may have been replaced
                // before the click.
                if (T* self = T::Instance()) self->hasInput = true;
                engine::Log::Info(std::string("Clicked: ") + (again ? "True" : "False"));
            });
        }
        // Without a prompt nobody answers: the wait then ends when the network comes back or the time is up.
        const float deadline = engine::Time::unscaledTime() + BundlePreloads::PROMPT_ANSWER_SECONDS;
        while (!hasInput && !answer->answered && engine::Time::unscaledTime() < deadline && !reachable())
            co_await engine::NextFrame{};
        // Only a yes goes round again, and only while the network is still away; the next round
        // then shows a new prompt.
        const bool retry = answer->answered && answer->retry;
        // Marks the question as closed once this routine has stopped waiting for it.
        if (!answer->answered) answer->expired = true;
        hasInput = false;
        if (reachable() || !retry) co_return;
    }
}
