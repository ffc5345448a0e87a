#pragma once
// The sub-commands of the program ("posewall ads ..."). Adding one is a file pair under
// app/commands/ that declares its options and runs it, its options' field in Options, and one
// line in Commands().
#include <iosfwd>
#include <span>
#include <string_view>

#include "app/Options.h"

namespace CLI {
class App;
}

namespace app {

struct Command {
    std::string_view name;
    // One line for the program's help.
    std::string_view summary;
    // Declares the command's options on its part of the command line, storing into options.
    void (*declare)(CLI::App& command, Options& options);
    // Runs it once the line is parsed; the exit status.
    int (*run)(const Options& options, std::ostream& out, std::ostream& err);
};

// Every sub-command, in the order of the help text.
std::span<const Command> Commands();
// None for a name that is no sub-command.
const Command* FindCommand(std::string_view name);

}  // namespace app
