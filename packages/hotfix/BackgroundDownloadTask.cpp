// The steps of one hot-fix task.
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/config/G.h"
#include "core/services/CryptUtils.h"
#include "core/services/Extensions.h"
#include "core/services/ZipHelper.h"
#include "engine/runtime/Log.h"
#include "packages/download/WebRequestDownload.h"
#include "packages/hotfix/BackgroundResManager.h"

namespace fs = std::filesystem;

using Task = BackgroundResManager::BackgroundDownloadTask;
using TaskState = BackgroundResManager::TaskState;

namespace {

// Letter case is ignored because hex digests may be written either way: "AB12" equals "ab12".
bool SameDigest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string Now() { return Extensions::GetTavroDateString(std::chrono::system_clock::now()); }

void DeleteFile(const std::string& path) {
    // The error_code overload keeps remove from throwing, so a missing or locked file does not
    // break the step that called it.
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace

// A value outside 0 to 4, such as 7, reads as ToBeDownloaded, so the task starts over instead of
// matching no case in Run.
TaskState Task::state() const {
    auto n = static_cast<std::int32_t>(_state);
    return n >= 0 && n <= 4 ? _state : TaskState::ToBeDownloaded;
}

void Task::SetState(TaskState value) {
    engine::Log::Info(std::string(BackgroundResManager::StateName(state())) + " -> " +
                      BackgroundResManager::StateName(value));
    _state = value;
}

std::string Task::FileFullName() const { return BackgroundResManager::BG_RES_ROOT() + fileName; }

// True only when the package exists and its digest matches. Otherwise a mismatching file is
// deleted and the task goes back to ToBeDownloaded, so callers must expect the state to change.
bool Task::CheckFileStateRight() {
    std::string path = FileFullName();
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        if (SameDigest(CryptUtils::Md5FromFile(path), md5)) return true;
        DeleteFile(path);
    }
    SetState(TaskState::ToBeDownloaded);
    return false;
}

// Drives the task step by step until stopAt, Finished or a failure. The shared pointer is passed
// by value so the task outlives the suspensions. The check after each step relies on the enum
// values following the step order.
engine::Routine Task::Run(std::shared_ptr<Task> task, TaskState stopAt, bool skipError) {
    while (task->state() != stopAt) {
        if (task->isErrorExist && skipError) co_return;
        TaskState before = task->state();
        engine::Routine step;
        switch (before) {
        case TaskState::ToBeDownloaded: step = Download(task); break;
        case TaskState::ToBeUncompressed: step = Uncompress(task); break;
        case TaskState::ToBeCopied: step = CopyToDest(task); break;
        case TaskState::ToBeExecuted: step = ExecuteCommand(task); break;
        case TaskState::Finished: co_return;
        }
        co_await std::move(step);
        // Every successful step moves one state on; anything else failed and waits for the next pass.
        if (static_cast<int>(task->state()) != static_cast<int>(before) + 1) co_return;
    }
}

engine::Routine Task::Download(std::shared_ptr<Task> task) {
    std::string root = BackgroundResManager::BG_RES_ROOT();
    std::error_code ec;
    fs::create_directories(root, ec);
    // This object lives in the routine's frame, so it is still there when the awaited fetch ends
    // and its error code is read.
    WebRequestDownload download(task->url);
    engine::Routine fetch = download.StartYield(root, task->fileName, 0, nullptr, nullptr, G::SPEED_LIMITATION);
    co_await std::move(fetch);
    // The state is left as it was, which Run takes as a failed step.
    if (download.errorCode() != WebRequestDownload::ErrorCodeEnum::None) co_return;
    std::string path = task->FileFullName();
    std::string digest = CryptUtils::Md5FromFile(path);
    if (!SameDigest(digest, task->md5)) {
        engine::Log::Warning("Hot-fix package " + path + " has MD5 " + digest + ", expected " + task->md5 +
                             "; deleted");
        DeleteFile(path);
        task->isErrorExist = true;
        co_return;
    }
    task->downloadedTime = Now();
    task->SetState(TaskState::ToBeUncompressed);
}

// Unzips a verified package and moves on to ToBeCopied. Failures set isErrorExist and leave the
// state at ToBeUncompressed or, if the package is missing or damaged, at ToBeDownloaded.
engine::Routine Task::Uncompress(std::shared_ptr<Task> task) {
    // The package is checked again right before it is unzipped: the file may have changed since its download.
    if (!task->CheckFileStateRight()) {
        task->isErrorExist = true;
    } else {
        try {
            ZipHelper::UnzipFile(task->FileFullName(), BackgroundResManager::UNZIP_FOLDER());
            task->SetState(TaskState::ToBeCopied);
        } catch (const std::exception& e) {
            engine::Log::Warning("Hot-fix package " + task->FileFullName() + " did not unzip: " + e.what());
            // Tells a bad package from a failed unzip: a damaged file is deleted and downloaded
            // again, while an intact one stays for another try.
            task->CheckFileStateRight();
            task->isErrorExist = true;
        }
    }
    // The wait stands after the try block because C++ does not allow co_await inside a catch
    // handler.
    co_await engine::NextFrame{};
}

// Moves the unzipped files into the live folder. If the move throws, the state stays ToBeCopied,
// so a later run tries the move again.
engine::Routine Task::CopyToDest(std::shared_ptr<Task> task) {
    std::string unzipped = BackgroundResManager::UNZIP_FOLDER();
    std::error_code ec;
    if (fs::is_directory(unzipped, ec)) {
        try {
            Extensions::MoveDirectory(unzipped, BackgroundResManager::LIVE_ROOT());
            task->SetState(TaskState::ToBeExecuted);
            task->deployedTime = Now();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Hot-fix files could not be moved into place: ") + e.what());
            task->isErrorExist = true;
        }
    } else {
        // One step back is enough: the package is deleted below, so the next Uncompress finds no
        // file and sets ToBeDownloaded itself.
        task->SetState(TaskState::ToBeUncompressed);
        task->isErrorExist = true;
    }
    DeleteFile(task->FileFullName());
    co_await engine::NextFrame{};
}

// Runs the task's Lua command, if it has one; an empty command counts as success. A missing runner
// or an exception leaves the state at ToBeExecuted, so the command can be tried again without
// another download.
engine::Routine Task::ExecuteCommand(std::shared_ptr<Task> task) {
    bool ok = true;
    if (!task->luaCmd.empty()) {
        BackgroundResManager* manager = BackgroundResManager::Instance();
        if (!manager || !manager->luaExecutor) {
            engine::Log::Warning("No Lua runner for the hot-fix command of " + task->fileName);
            ok = false;
        } else {
            try {
                manager->luaExecutor(task->luaCmd);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("Hot-fix command failed: ") + e.what());
                ok = false;
            }
        }
    }
    if (ok) task->SetState(TaskState::Finished);
    else task->isErrorExist = true;
    co_await engine::NextFrame{};
}
