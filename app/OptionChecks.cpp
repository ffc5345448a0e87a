/*
 * Turns the text of an option into a checked value, or throws an error that quotes the text. The
 * whole text must be used up, so a number with anything after it is refused, and ScreenSize leaves
 * its range checks to WholeNumber.
 */
#include "app/OptionChecks.h"

#include <algorithm>
#include <charconv>

#include "engine/core/CharConv.h"

namespace app {

int64_t WholeNumber(const std::string& option, const std::string& text, int64_t min, int64_t max) {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // On overflow from_chars leaves n at 0, so the sign in the text has to tell which limit was
    // passed: 99999999999999999999 is too large for 64 bits.
    if (ec == std::errc::result_out_of_range) {
        if (text[0] == '-')
            throw CLI::ValidationError(option, text + " is too small (at least " + std::to_string(min) + ")");
        throw CLI::ValidationError(option, text + " is too large (at most " + std::to_string(max) + ")");
    }
    // Reading stops at the first character that does not fit, so for "12x" end points at the x and
    // the value is refused. Empty text and a leading plus or space fail through ec.
    if (ec != std::errc() || end != text.data() + text.size())
        throw CLI::ValidationError(option, "takes a whole number, not '" + text + "'");
    if (n < min)
        throw CLI::ValidationError(option, text + " is too small (at least " + std::to_string(min) + ")");
    if (n > max)
        throw CLI::ValidationError(option, text + " is too large (at most " + std::to_string(max) + ")");
    return n;
}

double Probability(const std::string& option, const std::string& text) {
    double p = 0.0;
    auto [end, ec] = engine::FloatFromChars(text.data(), text.data() + text.size(), p);
    // from_chars takes "nan" and "inf" too; neither is a chance.
    if (ec != std::errc() || end != text.data() + text.size() || !(p >= 0.0 && p <= 1.0))
        throw CLI::ValidationError(option, "takes a chance from 0 to 1, not '" + text + "'");
    return p;
}

std::string CountryCode(const std::string& option, const std::string& text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.size() != 2 || !letter(text[0]) || !letter(text[1]))
        throw CLI::ValidationError(option, "takes a two-letter country code, not '" + text + "'");
    std::string code = text;
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

std::pair<int, int> ScreenSize(const std::string& option, const std::string& text) {
    auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const size_t x = text.find('x');
    // "720x1280" splits into "720" and "1280". Without an x the height is left empty, and in
    // "1x2x3" it is "2x3"; the digits test refuses both, as well as a sign, which WholeNumber
    // would take.
    const std::string w = text.substr(0, x), h = x == std::string::npos ? std::string() : text.substr(x + 1);
    if (!digits(w) || !digits(h))
        throw CLI::ValidationError(option, "takes WIDTHxHEIGHT in pixels, not '" + text + "'");
    constexpr int64_t most = std::numeric_limits<int>::max();
    // The upper limit makes the cast to int lossless, and the lower one refuses a zero size.
    return {static_cast<int>(WholeNumber(option, w, 1, most)),
            static_cast<int>(WholeNumber(option, h, 1, most))};
}

}  // namespace app
