#pragma once
// What the runner prints while the app runs: each package launch that ends (installed or failed, with the
// package version), and the progress of every package download of the download queue, one line per whole
// percent, then its end. Polled once per frame; it creates none of the managers it watches.
#include <map>
#include <memory>
#include <ostream>
#include <string>

class GameDownloader;

class RunProgress {
public:
    explicit RunProgress(std::ostream& out) : m_out(out) {}
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void Poll();

private:
    struct Launch {
        bool done = false;
        std::string package;
    };
    template <class Manager>
    void PollLaunch(const char* what, Launch& seen);
    void OnUpdate(GameDownloader* downloader);
    void OnDone(GameDownloader* downloader);

    std::ostream& m_out;
    Launch m_mainApp, m_subGame;
    bool m_subscribed = false;
    std::map<std::string, int> m_percent; // per package: the last whole percent printed
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
