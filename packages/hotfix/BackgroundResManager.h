#pragma once
// Hot fixes announced by the catalogue: a persistent list of tasks, each a zip package of package files and an
// optional Lua command. While the app runs, each new package is downloaded (checked against the announced
// MD5) and unzipped in the background; at the next start the start-up sequence has the unzipped files moved
// into the live package root and the commands run, before the shell's scripts start.
//
// Files, under the persistent folder: "AssetBundle/background/" holds "task_info.json" (the list), the
// downloaded packages and "unzipped/". Everything runs on the main thread as routines of the manager.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/ComponentSingleton.h"
#include "engine/routine/Routine.h"
#include "engine/serial/FieldSerializer.h"

class BackgroundResManager : public ComponentSingleton<BackgroundResManager> {
public:
    // Stored as its number.
    enum class TaskState : std::int32_t {
        ToBeDownloaded = 0,
        ToBeUncompressed = 1,
        ToBeCopied = 2,
        ToBeExecuted = 3,
        Finished = 4,
    };
    static const char* StateName(TaskState state);

    // One hot fix.
    class BackgroundDownloadTask {
    public:
        std::string url;      // base address: the announced address up to and including its last "/"
        std::string md5;      // expected MD5 of the package, 32 hexadecimal digits (either case)
        std::string luaCmd;   // run after deployment; may be empty
        std::string fileName; // the announced address's last segment; the package's name on disk
        std::string downloadedTime;
        std::string deployedTime;
        TaskState _state = TaskState::ToBeDownloaded;
        bool isErrorExist = false; // not stored: set by a failed step, never cleared in a run

        // A stored state outside 0..4 reads as ToBeDownloaded.
        TaskState state() const;
        // Logs "<old> -> <new>" and stores.
        void SetState(TaskState value);
        std::string FileFullName() const;
        // True when the package file exists with the expected MD5; otherwise the state falls back to
        // ToBeDownloaded and a file with another digest is deleted.
        bool CheckFileStateRight();

        // Runs the steps until the state is stopAt; ends at the first step that fails (the next pass retries
        // it), and at once when skipError is set and a step has failed before.
        static engine::Routine Run(std::shared_ptr<BackgroundDownloadTask> task, TaskState stopAt, bool skipError);
        static engine::Routine Download(std::shared_ptr<BackgroundDownloadTask> task);
        static engine::Routine Uncompress(std::shared_ptr<BackgroundDownloadTask> task);
        static engine::Routine CopyToDest(std::shared_ptr<BackgroundDownloadTask> task);
        static engine::Routine ExecuteCommand(std::shared_ptr<BackgroundDownloadTask> task);

        template <class V>
        void VisitFields(V& v) {
            v("url", url);
            v("md5", md5);
            v("luaCmd", luaCmd);
            v("fileName", fileName);
            v("downloadedTime", downloadedTime);
            v("deployedTime", deployedTime);
            v("_state", _state);
        }
    };

    // The stored list. Tasks are shared so that a task's running steps keep it while the list grows.
    class BGDTasks {
    public:
        using Task = std::shared_ptr<BackgroundDownloadTask>;
        std::vector<Task> tasks;

        int Count() const { return static_cast<int>(tasks.size()); }
        bool IsReadOnly() const { return m_readOnly; }
        void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
        const Task& operator[](int index) const { return tasks.at(static_cast<std::size_t>(index)); }
        void Set(int index, Task task) { tasks.at(static_cast<std::size_t>(index)) = std::move(task); }
        void Add(Task task) { tasks.push_back(std::move(task)); }
        void Insert(int index, Task task);
        int IndexOf(const Task& task) const;
        bool Contains(const Task& task) const { return IndexOf(task) >= 0; }
        bool Remove(const Task& task);
        void RemoveAt(int index);
        void Clear() { tasks.clear(); }
        void CopyTo(std::vector<Task>& array, int arrayIndex) const;
        auto begin() const { return tasks.begin(); }
        auto end() const { return tasks.end(); }
        void SetData(std::vector<Task> data) { tasks = std::move(data); }

        template <class V>
        void VisitFields(V& v) {
            v("tasks", tasks);
        }

    private:
        bool m_readOnly = false;
    };

    using LuaExecutor = std::function<void(const std::string& luaCmd)>;

    BGDTasks tasks;
    LuaExecutor luaExecutor;

    static std::string BG_RES_ROOT();    // persistent folder + "/AssetBundle/background/"
    static std::string TASK_INFO_FILE(); // BG_RES_ROOT + "task_info.json"
    static std::string UNZIP_FOLDER();   // BG_RES_ROOT + "unzipped/"
    static std::string LIVE_ROOT();      // the live package root the unzipped files merge into

    // Adds a task for a hot-fix entry unless url or md5 is empty, the address names no file, or a task with the
    // same base address exists. Does not save.
    static void AddTask(const std::string& url, const std::string& infoLuaCmd, const std::string& md5);
    // Starts the background loop; does nothing while it runs.
    static void Run();
    static void SetLuaExecutor(LuaExecutor executor);
    // The deployment routine of the start-up: every task at ToBeCopied is moved into place and its command run.
    static engine::Routine CheckTaskFinished();

    void Save();
    // True when a task still has work for the background loop (neither ToBeCopied nor Finished).
    bool HasTaskToRun() const;
    bool IsLoopRunning() const { return m_loop.IsValid() && !m_loop.IsDone(); }

protected:
    void Init() override;

private:
    engine::Routine RunYield();

    engine::RoutineHandle m_loop;
};

namespace engine::serial {

template <>
struct Codec<std::shared_ptr<BackgroundResManager::BackgroundDownloadTask>> {
    using Task = BackgroundResManager::BackgroundDownloadTask;
    static Json Write(const std::shared_ptr<Task>& v, Context* c) { return WriteValue(v ? *v : Task(), c); }
    static void Read(const Json& j, std::shared_ptr<Task>& v, Context* c) {
        auto task = std::make_shared<Task>();
        ReadValue(j, *task, c);
        v = std::move(task);
    }
};

} // namespace engine::serial
