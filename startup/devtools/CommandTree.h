#pragma once
// The console's command tree: each node is one word; a node may carry a command. Lookup of a word ignores
// its letter case; arguments keep theirs.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "startup/devtools/CommandAttribute.h"

class Console;

class CommandTree {
public:
    static const std::vector<std::string> emptyArgs;

    // Adds the command under its lower-cased words, creating the missing nodes; a later command for the same
    // words replaces the earlier one.
    void Add(const CommandAttribute& command);
    // Builds the words of a typed line by the console's state and runs the command they reach.
    void Run(Console& console, const std::string& line);
    // Runs this node's command with the arguments ("command not found" without one).
    void RunCommand(Console& console, const std::vector<std::string>& args);
    std::string Complete(Console& console, const std::string& partialCommand);

    // This node's command and then those of all descendants, children in name order.
    std::vector<const CommandAttribute*> Enumerate() const;

    // The words of a plain line: double-quoted runs (quotes removed) or runs of non-space characters.
    static std::vector<std::string> SplitWords(const std::string& line);

private:
    void Collect(std::vector<const CommandAttribute*>& out) const;

    std::map<std::string, CommandTree> m_subcommands;
    std::optional<CommandAttribute> m_command;
};
