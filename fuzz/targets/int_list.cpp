// The stored list of whole numbers ("3|-7|12", the unlocked skins): whatever the text, reading it
// gives a list whose written form reads back as the same list and is already in written form.
#include "foundation/AttrValue.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const IntListAttrValue::List list = IntListAttrValue::Decode(text);
    const std::string written = IntListAttrValue::Encode(list);
    fuzz::Require(IntListAttrValue::Decode(written) == list, "a written list reads back as itself");
    fuzz::Require(IntListAttrValue::Encode(IntListAttrValue::Decode(written)) == written,
                  "the written form is stable");
    // Each piece that is not blank gives exactly one element.
    size_t pieces = 0;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        std::string_view piece = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
        bool blank = true;
        for (char c : piece) blank = blank && (c == ' ' || (c >= '\t' && c <= '\r'));
        if (!blank) ++pieces;
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    fuzz::Require(list.size() == pieces, "one element per piece that is not blank");
    return 0;
}
