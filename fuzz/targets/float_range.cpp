// The range text "1.5-3": a text that reads gives a range whose written form reads back to the same
// bits; a text that does not read throws std::invalid_argument and nothing else.
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "foundation/Ranges.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::string Write(float v) {
    char buf[128];
    // Fixed notation: an exponent's minus ("3e-04") would read as the range's dash.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    fuzz::Require(ec == std::errc(), "a float can be written");
    return std::string(buf, end);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    FloatRange r;
    try {
        r = FloatRange::Parse(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    fuzz::Require(std::isfinite(r.Min) && std::isfinite(r.Max), "bounds are numbers");
    // The reader cannot take a leading minus, so a bound that reads is never negative.
    fuzz::Require(!std::signbit(r.Min) && !std::signbit(r.Max), "bounds read are not negative");
    FloatRange back;
    try {
        back = FloatRange::Parse(Write(r.Min) + "-" + Write(r.Max));
    } catch (const std::invalid_argument&) {
        fuzz::Fail("a written range reads back");
    }
    fuzz::Require(std::bit_cast<uint32_t>(back.Min) == std::bit_cast<uint32_t>(r.Min) &&
                      std::bit_cast<uint32_t>(back.Max) == std::bit_cast<uint32_t>(r.Max),
                  "a written range reads back as the same bits");
    return 0;
}
