#pragma once
// A runner process of the built program, writing its output and its log into one file, and what it wrote.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace runner_process {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunnerProcess {
public:
    RunnerProcess(const std::vector<std::string>& args, const fs::path& output) : m_output(output) {
        std::vector<std::string> all{RUNNER_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunnerProcess() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            Wait(10s);
        }
    }
    bool Started() const { return m_pid > 0; }
    // The exit code, -1 when killed or still running after the timeout (then it is killed).
    int Wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (!m_reaped) {
            pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_reaped = true;
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                m_reaped = true;
                m_exit = -1;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        return m_exit;
    }
    // Killed at once, as a crash or a dead battery ends the app: nothing runs on the way out.
    int Kill() {
        if (m_pid > 0 && !m_reaped) kill(m_pid, SIGKILL);
        return Wait(std::chrono::seconds(10));
    }
    // The plain kill: the app is closed as the system closes it. Answers the exit code.
    int Terminate() {
        if (m_pid > 0 && !m_reaped) kill(m_pid, SIGTERM);
        return Wait(30s);
    }
    std::string Output() const { return Read(m_output); }

private:
    fs::path m_output;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_exit = -1;
};


} // namespace runner_process
