#include "app/Commands.h"

#include <algorithm>

#include "app/commands/AdsCommand.h"
#include "app/commands/AnalyticsBatchCommand.h"
#include "app/commands/CheckLevelsCommand.h"
#include "app/commands/ServeServicesCommand.h"

namespace app {

std::span<const Command> Commands() {
    static const Command all[] = {AdsCommand(), AnalyticsBatchCommand(), CheckLevelsCommand(),
                                   ServeServicesCommand()};
    return all;
}

const Command* FindCommand(std::string_view name) {
    auto all = Commands();
    auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace app
