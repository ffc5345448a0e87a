/*
 * Runs a ServiceServer on this machine until SIGINT or SIGTERM arrives, then stops it and prints
 * how many events it holds. Run fills the server's options from the command line and the build
 * settings, checks the keys, blocks the two signals, starts the server and sleeps until one of
 * them comes. The exit status is 2 for bad options or settings, 1 when the server cannot start and
 * 0 after a requested stop.
 */
#include "app/commands/ServeServicesCommand.h"

#include <csignal>
#include <ostream>

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"
#include "app/Startup.h"
#include "engine/core/BuildSettings.h"
#include "engine/prefs/DataDir.h"
#include "sdk/analytics/Sender.h"
#include "sdk/server/ServiceServer.h"

namespace app {
namespace {

constexpr const char* kName = "posewall serve-services: ";

void Declare(CLI::App& c, Options& o) {
    AddWholeNumber(c, "--port", o.serveServices.port, "the port to listen on (default: 0, a free one)", 0,
                   65535);
    c.add_option_function<std::string>(
         "--host", [&o](const std::string& v) { o.serveServices.host = v; },
         "the address to listen on (default: 127.0.0.1, this machine only)")
        ->type_name("ADDR");
    c.add_option_function<std::string>(
         "--data-dir", [&o](const std::string& v) { o.dataDir = v; },
         "where accepted events are stored (collector.db) (default: the XDG data folder's services/)")
        ->type_name("DIR");
    c.add_option_function<std::string>(
         "--template", [&o](const std::string& v) { o.serveServices.templateFile = v; },
         "the remote-configuration template served (default: remote_config.json in the data folder)")
        ->type_name("FILE");
    c.add_flag("--disabled", o.serveServices.disabled, "answer init with enabled false");
    c.add_option_function<std::string>(
         "--allow-origin", [&o](const std::string& v) { o.serveServices.allowedOrigins.push_back(v); },
         "a web page's origin (http://host:port) that may call it from a browser; may be repeated, * for "
         "any (default: pages served from the loopback)")
        ->type_name("ORIGIN")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    c.add_option_function<std::string>(
         "--settings", [&o](const std::string& v) { o.settingsFile = v; },
         "the build settings whose game key and secret key the collector takes (default: the shipped file)")
        ->type_name("FILE");
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    // An empty name would otherwise put the store into the current directory.
    if (o.dataDir && o.dataDir->empty()) {
        err << kName << "--data-dir: the folder name is empty\n";
        return 2;
    }
    if (std::string error = LoadBuildSettings(o); !error.empty()) {
        err << kName << error << "\n";
        return 2;
    }
    const engine::BuildSettings& settings = engine::BuildSettings::Current();
    sdk::server::ServiceServerOptions options;
    options.Host = o.serveServices.host;
    options.Port = o.serveServices.port.value_or(0);
    // Only the default gets the services subfolder: --data-dir /tmp/x stores in /tmp/x itself, not
    // in /tmp/x/services.
    options.DataDir = o.dataDir.value_or(engine::DefaultDataDir() / "services");
    options.GameKey = settings.GetString("analytics.game_key");
    options.SecretKey = settings.GetString("analytics.secret_key");
    // Without --template the path is empty, which leaves the choice of file to the server.
    options.TemplateFile = o.serveServices.templateFile.value_or(std::filesystem::path{});
    options.Enabled = !o.serveServices.disabled;
    options.AllowedOrigins = o.serveServices.allowedOrigins;
    // Tested before the signals are blocked and the server is started, so a bad key ends the run
    // with nothing to undo.
    if (std::string error = sdk::analytics::CheckServiceKeys(options.GameKey, options.SecretKey);
        !error.empty()) {
        err << kName << "build settings " << settings.Path().string() << ": " << error << "\n";
        return 2;
    }
    // The serving threads are made with these signals blocked, so only the wait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Must come before Start, since a new thread inherits the mask of the thread that makes it. A
    // thread with the signals unblocked could receive Ctrl+C, whose default action ends the
    // process before Stop is reached.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    sdk::server::ServiceServer server;
    if (std::string error = server.Start(options); !error.empty()) {
        err << kName << error << "\n";
        return 1;
    }
    // Printed only after Start, because with port 0 the real port is not known earlier. std::endl
    // flushes the text, so a script reading through a pipe gets the address before the wait
    // begins.
    out << "serving on " << server.Address() << "\n"
        << "  collector:     " << server.Address() << "/v2/<game key>/{init,events}\n"
        << "  remote config: " << server.Address() << sdk::server::ServiceServer::kTemplatePath << "\n"
        << "  events stored in " << (options.DataDir / sdk::server::ServiceServer::kStoreFileName).string()
        << std::endl;
    int signal = 0;
    // A signal that came after the mask was set is still pending and is taken here at once, so a
    // stop during startup is not lost.
    sigwait(&stop, &signal);
    server.Stop();
    // Counted after Stop, so that requests still being answered do not make the number stale.
    out << "stopped; " << server.StoredEvents().size() << " events stored" << std::endl;
    return 0;
}

}  // namespace

const Command& ServeServicesCommand() {
    static const Command command{
        "serve-services",
        "serve the analytics collector and remote-configuration APIs on this machine, for tests and trials",
        &Declare, &Run};
    return command;
}

}  // namespace app
