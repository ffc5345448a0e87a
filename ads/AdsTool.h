#pragma once
// "posewall ads": prints, for a country and optional remote documents, the waterfall each ad format
// and rewarded placement would use, the interstitial rule, and which document each came from.
//
//   posewall ads [--country CC] [--remote FILE] [--all-networks]
//
// FILE is a JSON object mapping remote keys ("ad_banner", "ad_inter", "ad_retry", ...,
// "ad_inter_country") to document text. argv[0] is the command name.
#include <iosfwd>
#include <string>
#include <vector>

int RunAdsTool(int argc, char** argv);
// The same with the arguments after the command name, writing to the given streams.
int RunAdsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
