#pragma once
// The two forms a remote configuration arrives in, read into the values a device gets: a flat
// object of key -> text, or the service's template ("parameters", each with a "defaultValue" and
// "conditionalValues" by condition name, and "conditions", in order of priority, each a "name" and an
// "expression"). A parameter takes the value of the first condition of the list that holds for the
// device and that the parameter names, else its default; a default of {"useInAppDefault": true}
// gives no value, so the game's own default applies. Expressions read the device's country:
// `device.country in ['tr', 'de']`, `true`, `false`, and those joined by && or ||.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace remoteconfig {

// Empty on success (out holds the values); otherwise what is wrong with the document. A condition
// whose expression cannot be read is reported in warnings and never holds.
std::string ValuesFromDocument(const nlohmann::json& doc, std::string_view country,
                               std::map<std::string, std::string>& out,
                               std::vector<std::string>* warnings = nullptr);

// One condition's expression for the country; false with error for one it cannot read.
bool EvaluateCondition(std::string_view expression, std::string_view country, bool& holds,
                       std::string& error);

}  // namespace remoteconfig
