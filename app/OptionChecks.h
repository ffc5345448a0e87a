#pragma once
// Readers of option values shared by the game's options and the sub-commands'. Each throws
// CLI::ValidationError naming the option and saying what it takes, so every option speaks alike.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

namespace app {

// A decimal whole number within [min, max]; one outside says it is too large or too small.
int64_t WholeNumber(const std::string& option, const std::string& text, int64_t min, int64_t max);
// A decimal number from 0 to 1.
double Probability(const std::string& option, const std::string& text);
// Two ASCII letters, in upper case.
std::string CountryCode(const std::string& option, const std::string& text);
// WIDTHxHEIGHT in pixels, both above zero.
std::pair<int, int> ScreenSize(const std::string& option, const std::string& text);

// An option taking a whole number of type T into out, within T's range unless told.
template <class T>
CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::optional<T>& out,
                            const std::string& help, int64_t min = std::numeric_limits<T>::min(),
                            int64_t max = std::numeric_limits<T>::max()) {
    return app
        .add_option_function<std::string>(
            name,
            [&out, name, min, max](const std::string& s) {
                out = static_cast<T>(WholeNumber(name, s, min, max));
            },
            help)
        ->type_name("N");
}

}  // namespace app
