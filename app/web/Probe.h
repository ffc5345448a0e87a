#pragma once
// A read-only look at the game for the page's browser tests and anyone at the browser's console:
// Module.posewallProbe() gives what a player could see, as one JSON object (see Probe.cpp). It reads
// only, and only when called.
namespace app::web {

// Puts Module.posewallProbe on the page.
void InstallProbe();

}  // namespace app::web
