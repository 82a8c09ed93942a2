#include "startup/devtools/CommandTree.h"

const std::vector<std::string> CommandTree::emptyArgs;

void CommandTree::Add(const CommandAttribute&) {}
void CommandTree::Run(Console&, const std::string&) {}
void CommandTree::RunCommand(Console&, const std::vector<std::string>&) {}
std::string CommandTree::Complete(Console&, const std::string& partialCommand) { return partialCommand; }
std::vector<const CommandAttribute*> CommandTree::Enumerate() const { return {}; }
std::vector<std::string> CommandTree::SplitWords(const std::string&) { return {}; }
void CommandTree::Collect(std::vector<const CommandAttribute*>&) const {}
