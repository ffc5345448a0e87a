/*
 * Builds the table of sub-commands for the platform being compiled and finds an entry by its exact
 * name.
 */
#include "app/Commands.h"

#include <algorithm>

#include "app/commands/AdsCommand.h"
#include "app/commands/AnalyticsBatchCommand.h"
#include "app/commands/CheckLevelsCommand.h"
#include "app/commands/ServeServicesCommand.h"

namespace app {

std::span<const Command> Commands() {
#ifdef __EMSCRIPTEN__
    // The page has neither the sender's SQLite queue nor sockets to serve on.
    static const Command all[] = {AdsCommand(), CheckLevelsCommand()};
#else
    static const Command all[] = {AdsCommand(), AnalyticsBatchCommand(), CheckLevelsCommand(),
                                  ServeServicesCommand()};
#endif
    // The span, and the pointers FindCommand takes from it, refer to this static array, which is
    // built on the first call and lasts until the program ends.
    return all;
}

const Command* FindCommand(std::string_view name) {
    auto all = Commands();
    auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace app
