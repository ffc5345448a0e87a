/*
 * Runs CheckLevels over the folder given, or over the game's own resources, and returns its result
 * as the exit status. A named folder is tested first, and a problem with it returns 2.
 */
#include "app/commands/CheckLevelsCommand.h"

#include <CLI/CLI.hpp>

#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/LevelCheck.h"
#include "layout/MainScene.h"

namespace app {
namespace {

void Declare(CLI::App& c, Options& o) {
    c.add_option_function<std::string>(
         "--assets", [&o](const std::string& v) { o.checkLevels.assets = v; },
         "the data files folder to check (default: the one the game reads)")
        ->type_name("DIR");
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    // A folder that is not there is named as such, not as every table missing from it.
    if (o.checkLevels.assets)
        if (std::string problem = FolderProblem("--assets", *o.checkLevels.assets); !problem.empty()) {
            err << "posewall check-levels: " << problem << "\n";
            return 2;
        }
    // The log's echo is off during the check, so log lines do not mix with the report on the
    // terminal. The earlier setting is remembered and put back, so an echo that was already off
    // stays off.
    const bool echo = engine::Log::EchoToStderr();
    engine::Log::SetEchoToStderr(false);
    int rc = CheckLevels(o.checkLevels.assets.value_or(engine::Resources::Root()), out, err,
                         &layout::RegisterTemplates);
    engine::Log::SetEchoToStderr(echo);
    return rc;
}

}  // namespace

const Command& CheckLevelsCommand() {
    static const Command command{"check-levels",
                                 "prove the level tables and every level they name; print a row per record",
                                 &Declare, &Run};
    return command;
}

}  // namespace app
