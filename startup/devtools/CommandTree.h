#pragma once
// The console's command tree: each node is one word; a node may carry a command. Lookup of a word ignores
// its letter case; arguments keep theirs. The nodes of one tree share one lock, so commands may be added
// while another thread runs or completes a line; a command runs with the lock released.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "startup/devtools/CommandAttribute.h"

class Console;

class CommandTree {
public:
    static const std::vector<std::string> emptyArgs;

    CommandTree();
    CommandTree(const CommandTree&) = delete;
    CommandTree& operator=(const CommandTree&) = delete;

    // Adds the command under its lower-cased words, creating the missing nodes; a later command for the same
    // words replaces the earlier one.
    void Add(const CommandAttribute& command);
    // Builds the words of a typed line by the console's state and runs the command they reach.
    void Run(Console& console, const std::string& line);
    // Runs this node's command with the arguments ("command not found" without one): a main-thread command
    // through ConsoleServer::Invoke, any other at once. A failing command is output with its message.
    void RunCommand(Console& console, const std::vector<std::string>& args);
    std::string Complete(Console& console, const std::string& partialCommand);

    // This node's command and then those of all descendants, children in name order.
    std::vector<CommandAttribute> Enumerate() const;

    // The words of a line in the plain state: double-quoted runs (shortest) or runs of non-space
    // characters, each with its double quotes removed.
    static std::vector<std::string> SplitWords(const std::string& line);
    // The words of a line in the given console state (the tail mode and the Lua prompts send the whole
    // line, less one leading "log " or "lua ", as the one argument of their command).
    static std::vector<std::string> BuildWords(int state, const std::string& line);

private:
    explicit CommandTree(std::shared_ptr<std::mutex> lock);
    void Collect(std::vector<CommandAttribute>& out) const;
    static void Execute(Console& console, const std::optional<CommandAttribute>& command,
                        const std::vector<std::string>& args);

    std::shared_ptr<std::mutex> m_lock;
    std::map<std::string, std::unique_ptr<CommandTree>> m_subcommands;
    std::optional<CommandAttribute> m_command;
};
