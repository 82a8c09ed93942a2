/*
 * Keeps a stored list of download tasks and drives each one through its states in two halves that
 * meet at ToBeCopied. Init reads the list, AddTask extends it in memory, and the loop started by
 * Run carries tasks up to ToBeCopied; CheckTaskFinished takes the tasks waiting there on to
 * Finished. Both routines save the list after each task they run, so progress reaches the disk
 * between tasks. The static entry points work on the singleton and leave the list alone when there
 * is no instance.
 */
#include "packages/hotfix/BackgroundResManager.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/config/G.h"
#include "engine/runtime/Application.h"
#include "packages/layout/JsonConfigReader.h"
#include "packages/layout/JsonConfigWriter.h"
#include "packages/layout/Platform.h"

namespace fs = std::filesystem;

namespace {

// The name is what follows the last "/", so the backslash is the one separator left to check; "."
// and ".." would name a folder, not a package.
bool IsUsableFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string::npos;
}

} // namespace

const char* BackgroundResManager::StateName(TaskState state) {
    switch (state) {
    case TaskState::ToBeDownloaded: return "ToBeDownloaded";
    case TaskState::ToBeUncompressed: return "ToBeUncompressed";
    case TaskState::ToBeCopied: return "ToBeCopied";
    case TaskState::ToBeExecuted: return "ToBeExecuted";
    case TaskState::Finished: return "Finished";
    }
    // Reached for a number outside the enum; the answer agrees with state(), which reads such
    // values as ToBeDownloaded.
    return "ToBeDownloaded";
}

std::string BackgroundResManager::BG_RES_ROOT() {
    return engine::Application::persistentDataPath() + "/AssetBundle/background/";
}

std::string BackgroundResManager::TASK_INFO_FILE() { return BG_RES_ROOT() + "task_info.json"; }

std::string BackgroundResManager::UNZIP_FOLDER() { return BG_RES_ROOT() + "unzipped/"; }

std::string BackgroundResManager::LIVE_ROOT() { return Platform::PERSISTENT_DATA_PATH() + "/AssetBundle/"; }

void BackgroundResManager::Init() {
    std::error_code ec;
    // Without a list file, or when reading it gives nothing, the list keeps its initial empty
    // value.
    if (!fs::is_regular_file(TASK_INFO_FILE(), ec)) return;
    std::optional<BGDTasks> read = JsonConfigReader::ReadFromFile<BGDTasks>(TASK_INFO_FILE());
    if (read) tasks = std::move(*read);
}

void BackgroundResManager::Save() {
    std::error_code ec;
    fs::create_directories(BG_RES_ROOT(), ec);
    JsonConfigWriter::WriteToFile(tasks, TASK_INFO_FILE());
}

bool BackgroundResManager::HasTaskToRun() const {
    return std::any_of(tasks.begin(), tasks.end(), [](const BGDTasks::Task& t) {
        TaskState s = t->state();
        return s != TaskState::ToBeCopied && s != TaskState::Finished;
    });
}

void BackgroundResManager::AddTask(const std::string& url, const std::string& infoLuaCmd, const std::string& md5) {
    if (url.empty() || md5.empty()) return;
    BackgroundResManager* self = Instance();
    if (!self) return;
    // "pkg/7/fix.zip" splits into base "pkg/7/" and name "fix.zip"; without a "/" the whole text
    // is the name and the base is empty.
    std::size_t slash = url.rfind('/');
    std::string fileName = slash == std::string::npos ? url : url.substr(slash + 1);
    std::string baseUrl = slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
    if (!IsUsableFileName(fileName)) {
        engine::Log::Warning("Hot-fix address names no package file, ignored: " + url);
        return;
    }
    for (const auto& task : self->tasks)
        if (task->url == baseUrl) return;
    auto task = std::make_shared<BackgroundDownloadTask>();
    task->url = baseUrl;
    task->md5 = md5;
    task->luaCmd = infoLuaCmd;
    task->fileName = fileName;
    self->tasks.Add(std::move(task));
}

void BackgroundResManager::Run() {
    BackgroundResManager* self = Instance();
    // A loop that has ended can be started again, which tasks added after it ran out of work
    // depend on.
    if (!self || self->IsLoopRunning()) return;
    self->m_loop = self->StartRoutine(self->RunYield());
}

void BackgroundResManager::SetLuaExecutor(LuaExecutor executor) {
    if (BackgroundResManager* self = Instance()) self->luaExecutor = std::move(executor);
}

engine::Routine BackgroundResManager::RunYield() {
    if (tasks.Count() == 0) co_return;
    while (HasTaskToRun()) {
        // By index: a task announced during the pass is visited in the same pass.
        for (int i = 0; i < tasks.Count(); ++i) {
            // A copy of the shared pointer, not a reference into the vector: an Add during the
            // await may reallocate the storage.
            BGDTasks::Task task = tasks[i];
            if (task->state() != TaskState::Finished) {
                engine::Routine run = BackgroundDownloadTask::Run(task, TaskState::ToBeCopied, false);
                co_await std::move(run);
            }
            Save();
        }
        // Spaces out the retries of a failed step; it also follows the last pass, so the loop ends
        // one pause after its work does.
        engine::WaitForSeconds wait = G::FiveSeconds;
        co_await wait;
    }
}

engine::Routine BackgroundResManager::CheckTaskFinished() {
    BackgroundResManager* self = Instance();
    if (self) {
        for (int i = 0; i < self->tasks.Count(); ++i) {
            BGDTasks::Task task = self->tasks[i];
            if (task->state() != TaskState::ToBeCopied) continue;
            engine::Routine run = BackgroundDownloadTask::Run(task, TaskState::Finished, true);
            co_await std::move(run);
            self->Save();
        }
    }
    // Takes one frame even when there is no instance or nothing to deploy.
    co_await engine::NextFrame{};
}

void BackgroundResManager::BGDTasks::Insert(int index, Task task) {
    // With 4 tasks, index -3 inserts at 0 and index 10 at 4, the end.
    tasks.insert(tasks.begin() + std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(tasks.size())),
                 std::move(task));
}

int BackgroundResManager::BGDTasks::IndexOf(const Task& task) const {
    // Compares pointers, so another task object with equal fields is not found.
    auto it = std::find(tasks.begin(), tasks.end(), task);
    return it == tasks.end() ? -1 : static_cast<int>(it - tasks.begin());
}

bool BackgroundResManager::BGDTasks::Remove(const Task& task) {
    int index = IndexOf(task);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
}

void BackgroundResManager::BGDTasks::RemoveAt(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("BGDTasks::RemoveAt: index out of range");
    tasks.erase(tasks.begin() + index);
}

void BackgroundResManager::BGDTasks::CopyTo(std::vector<Task>& array, int arrayIndex) const {
    // 3 tasks copied from arrayIndex 2 need 5 places; a longer array keeps its size and its other
    // entries. arrayIndex must not be negative.
    if (array.size() < static_cast<std::size_t>(arrayIndex) + tasks.size())
        array.resize(static_cast<std::size_t>(arrayIndex) + tasks.size());
    std::copy(tasks.begin(), tasks.end(), array.begin() + arrayIndex);
}
