/*
 * Turns a parsed configuration document into a flat map of key to text for one country.
 * ValuesFromDocument decides which of the two document forms it has, works out each condition once
 * into a list of names and results, and then settles each parameter against that list.
 * EvaluateCondition breaks an expression at || and then at &&, and Atom decides the single terms.
 * Errors travel back as text through the returned string or the error argument. No state is kept
 * between calls, and the pieces passed around are views into the caller's text.
 */
#include "sdk/remoteconfig/RemoteTemplate.h"

#include <algorithm>
#include <cctype>

namespace remoteconfig {

namespace {

// The result is a view into the same characters, so it lives only as long as the text behind s.
// The casts are needed because std::isspace is undefined for a negative char, which a UTF-8 byte
// may be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits at a top-level operator outside quotes; false when it does not occur.
bool SplitAt(std::string_view text, std::string_view op, std::vector<std::string_view>& parts) {
    parts.clear();
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (text.substr(i, op.size()) == op) {
            // For "true||false" the match at 4 stores "true" and sets start to 6; i becomes 5 and
            // the loop's own step takes it to 6, so the operator is not scanned twice.
            parts.push_back(text.substr(start, i - start));
            start = i + op.size();
            i += op.size() - 1;
        }
    }
    // Without a match the list stays empty and the caller goes on with the whole text.
    if (parts.empty()) return false;
    parts.push_back(text.substr(start));
    return true;
}

bool Atom(std::string_view e, std::string_view country, bool& holds, std::string& error) {
    e = Trim(e);
    if (e == "true" || e == "false") {
        holds = e == "true";
        return true;
    }
    constexpr std::string_view lhs = "device.country";
    if (!e.starts_with(lhs)) {
        error = "only device.country, true and false are understood, not '" + std::string(e) + "'";
        return false;
    }
    std::string_view rest = Trim(e.substr(lhs.size()));
    if (!rest.starts_with("in")) {
        error = "device.country takes 'in [...]'";
        return false;
    }
    rest = Trim(rest.substr(2));
    // The length test comes first so that a lone bracket cannot serve as both the opening and the
    // closing one.
    if (rest.size() < 2 || rest.front() != '[' || rest.back() != ']') {
        error = "device.country in needs a list in [ ]";
        return false;
    }
    rest = rest.substr(1, rest.size() - 2);
    holds = false;
    const std::string wanted = Lower(country);
    std::vector<std::string_view> items;
    // A single code has no comma, so the whole inner text becomes the one item. An empty list
    // gives one empty item, which the quote check below refuses.
    if (!SplitAt(rest, ",", items)) items = {rest};
    for (std::string_view item : items) {
        item = Trim(item);
        if (item.size() < 2 || (item.front() != '\'' && item.front() != '"') || item.back() != item.front()) {
            error = "the list of device.country holds quoted codes, not '" + std::string(item) + "'";
            return false;
        }
        // The loop goes on after a match so that a malformed later item is still reported. Case is
        // ignored: 'TR' matches the country "tr".
        if (Lower(item.substr(1, item.size() - 2)) == wanted) holds = true;
    }
    return true;
}

}  // namespace

bool EvaluateCondition(std::string_view expression, std::string_view country, bool& holds,
                       std::string& error) {
    std::vector<std::string_view> parts;
    // Splitting at || first makes && bind tighter: "true || false && false" becomes "true" and
    // "false && false", and so holds.
    if (SplitAt(expression, "||", parts)) {
        holds = false;
        for (std::string_view p : parts) {
            bool one = false;
            // Pieces are read even when the result is already settled, so one unreadable piece
            // fails the whole expression.
            if (!EvaluateCondition(p, country, one, error)) return false;
            holds = holds || one;
        }
        return true;
    }
    if (SplitAt(expression, "&&", parts)) {
        holds = true;
        for (std::string_view p : parts) {
            bool one = false;
            if (!Atom(p, country, one, error)) return false;
            holds = holds && one;
        }
        return true;
    }
    return Atom(expression, country, holds, error);
}

std::string ValuesFromDocument(const nlohmann::json& doc, std::string_view country,
                               std::map<std::string, std::string>& out, std::vector<std::string>* warnings) {
    // A failed return may leave the keys read so far in out, so use the map only when the returned
    // text is empty.
    out.clear();
    if (!doc.is_object()) return "not a JSON object (of key -> text, or a template with \"parameters\")";
    auto params = doc.find("parameters");
    // The key "parameters" alone tells the forms apart, so a flat document cannot use it as an
    // ordinary key.
    if (params == doc.end()) {
        for (auto& [k, v] : doc.items()) {
            if (!v.is_string())
                return "the value of \"" + k + "\" is not a text (the remote configuration serves text only)";
            out[k] = v.get<std::string>();
        }
        return {};
    }
    if (!params->is_object()) return "\"parameters\" is not an object";
    // Conditions hold in the order listed: the first that holds and that a parameter names wins.
    std::vector<std::pair<std::string, bool>> conditions;
    if (auto c = doc.find("conditions"); c != doc.end()) {
        if (!c->is_array()) return "\"conditions\" is not a list";
        for (const nlohmann::json& cond : *c) {
            if (!cond.is_object() || !cond.contains("name") || !cond["name"].is_string() ||
                !cond.contains("expression") || !cond["expression"].is_string())
                return "every condition needs a text \"name\" and \"expression\"";
            bool holds = false;
            std::string error;
            if (!EvaluateCondition(cond["expression"].get<std::string>(), country, holds, error)) {
                if (warnings)
                    warnings->push_back("condition \"" + cond["name"].get<std::string>() + "\": " + error);
                // The reset matters because a failed && expression may leave holds at true: "true
                // && x" starts from true and stops at the unreadable second term.
                holds = false;
            }
            conditions.emplace_back(cond["name"].get<std::string>(), holds);
        }
    }
    // {"value": text} or {"useInAppDefault": true}; false when the shape is neither.
    auto valueOf = [](const nlohmann::json& v, std::optional<std::string>& text) {
        text.reset();
        if (!v.is_object()) return false;
        if (auto it = v.find("value"); it != v.end()) {
            if (!it->is_string()) return false;
            text = it->get<std::string>();
            return true;
        }
        auto inApp = v.find("useInAppDefault");
        return inApp != v.end() && inApp->is_boolean();
    };
    for (auto& [key, p] : params->items()) {
        if (!p.is_object()) return "parameter \"" + key + "\" is not an object";
        std::optional<std::string> chosen;
        bool decided = false;
        if (auto cv = p.find("conditionalValues"); cv != p.end()) {
            if (!cv->is_object()) return "parameter \"" + key + "\": \"conditionalValues\" is not an object";
            // The walk follows the condition list and not the parameter's own object, because the
            // JSON object does not keep the order in which its keys were written.
            for (const auto& [name, holds] : conditions) {
                auto it = cv->find(name);
                if (it == cv->end() || !holds) continue;
                if (!valueOf(*it, chosen))
                    return "parameter \"" + key + "\", condition \"" + name +
                           "\": takes {\"value\": text} or {\"useInAppDefault\": true}";
                // This is kept apart from chosen because a condition may pick the in-app default:
                // the choice is then made, chosen stays empty, and defaultValue must not step in.
                decided = true;
                break;
            }
        }
        if (!decided) {
            if (auto d = p.find("defaultValue"); d != p.end() && !valueOf(*d, chosen))
                return "parameter \"" + key +
                       "\": \"defaultValue\" takes {\"value\": text} or {\"useInAppDefault\": true}";
        }
        // A parameter with neither a matching condition nor a default also leaves its key out of
        // the map.
        if (chosen) out[key] = *chosen;
    }
    return {};
}

}  // namespace remoteconfig
