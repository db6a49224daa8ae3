#include "platform/drives/simulated/simulation_file.h"

#include <vector>

#include "platform/bounded_file.h"

namespace talv {

using nlohmann::json;

namespace {
std::string sizeLimit() { return std::to_string(SIMULATION_FILE_MAX_BYTES / (1024 * 1024)) + " MiB"; }
}  // namespace

bool readSimulationText(const std::string& path, std::string& text, std::string& error)
{
    if (std::optional<FileFailure> f = readBoundedFile(path, SIMULATION_FILE_MAX_BYTES, text)) {
        error = path + (f->opening ? ": cannot open the simulation file: " : ": cannot read the simulation file: ") +
                f->reason;
        return false;
    }
    if (text.size() > SIMULATION_FILE_MAX_BYTES) {
        error =
            path + ": the simulation file is larger than " + sizeLimit() + "; a description is a few kilobytes of text";
        return false;
    }
    return true;
}

namespace {

const std::string TOO_DEEP = "values nested deeper than " + std::to_string(SIMULATION_FILE_MAX_DEPTH) + " levels";

// The first fault the JSON parser must not see: a NUL byte (the parser
// takes it for the end of the text), or a bracket that opens one level too
// many (the parser builds the whole tree and the checks walk it). Strings
// and comments are skipped as the parser skips them; a text that is not
// JSON is scanned all the same and left to the parser to refuse.
std::optional<TextFault> findTextFault(std::string_view s)
{
    if (s.size() > SIMULATION_FILE_MAX_BYTES) return TextFault{0, "larger than " + sizeLimit()};
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\0') return TextFault{i, "a NUL byte: a simulation file is text"};
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] == '\0') return TextFault{i, "a NUL byte: a simulation file is text"};
                if (s[i] == '\\') ++i;
            }
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i + 1 < s.size() && s[i + 1] != '\n' && s[i + 1] != '\r' && s[i + 1] != '\0') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            size_t nul = s.find('\0', i + 2);
            if (nul < end) return TextFault{nul, "a NUL byte: a simulation file is text"};
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > SIMULATION_FILE_MAX_DEPTH) return TextFault{i, TOO_DEEP};
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// The library's message without its "[json.exception...]" tag and without
// the position it repeats; the caller gives its own.
std::string libraryProblem(const std::string& what)
{
    std::string problem = what;
    if (problem.starts_with("[json.exception.")) {
        size_t close = problem.find("] ");
        if (close != std::string::npos) problem.erase(0, close + 2);
    }
    size_t column = problem.find("column ");
    size_t colon = column == std::string::npos ? column : problem.find(": ", column);
    if (colon != std::string::npos) problem.erase(0, colon + 2);
    return problem;
}

// Builds the value as the library's own parser does, but keeps the offset
// of an error instead of throwing it, whatever the error's kind.
class ValueBuilder : public nlohmann::json_sax<json> {
public:
    explicit ValueBuilder(json& root) : root_(root) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(v); }
    bool number_integer(number_integer_t v) override { return add(v); }
    bool number_unsigned(number_unsigned_t v) override { return add(v); }
    bool number_float(number_float_t v, const string_t&) override { return add(v); }
    bool string(string_t& v) override { return add(std::move(v)); }
    bool binary(binary_t& v) override { return add(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override
    {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& e) override
    {
        fault = TextFault{position, libraryProblem(e.what())};
        // A number too large is reported after it was read: point at it.
        if (e.id == 406 && position >= lastToken.size())
            fault->offset = position - lastToken.size();
        else if (position > 0)
            fault->offset = position - 1;
        return false;
    }

    std::optional<TextFault> fault;

private:
    bool add(json value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
        } else {
            (*open_.back())[key_] = std::move(value);
        }
        return true;
    }
    bool open(json container)
    {
        if (open_.size() >= size_t(SIMULATION_FILE_MAX_DEPTH)) {
            fault = TextFault{0, TOO_DEEP};
            return false;
        }
        add(std::move(container));
        json& added = open_.empty() ? root_ : open_.back()->is_array() ? open_.back()->back() : (*open_.back())[key_];
        open_.push_back(&added);
        return true;
    }
    bool close()
    {
        if (!open_.empty()) open_.pop_back();
        return true;
    }

    json& root_;
    // The containers being filled, innermost last. Only the innermost
    // grows, so the addresses of the others stay put.
    std::vector<json*> open_;
    std::string key_;
};

}  // namespace

std::optional<json> parseSimulationJson(std::string_view text, TextFault& fault)
{
    if (auto f = findTextFault(text)) {
        fault = *f;
        return std::nullopt;
    }
    json root;
    ValueBuilder builder(root);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    } catch (const json::exception& e) {
        builder.fault = TextFault{0, libraryProblem(e.what())};
    }
    if (!parsed || builder.fault) {
        fault = builder.fault.value_or(TextFault{0, "not valid JSON"});
        return std::nullopt;
    }
    return root;
}

std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

namespace {

// Scans a JSON text token by token. Every step moves on by at least one
// byte, so a text the parser never accepted still ends the scan.
class TextScanner {
public:
    explicit TextScanner(std::string_view s) : s_(s) {}

    bool atEnd() const { return i_ >= s_.size(); }
    size_t offset() const { return i_; }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void step() { ++i_; }

    void skipBlank()
    {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (s_.substr(i_, 2) == "//") {
                while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r' && s_[i_] != '\0') ++i_;
            } else if (s_.substr(i_, 2) == "/*") {
                size_t end = s_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else {
                break;
            }
        }
    }

    // A string at the current '"', decoded as the parser decodes it.
    std::string string()
    {
        std::string out;
        for (++i_; i_ < s_.size() && s_[i_] != '"'; ++i_) {
            if (s_[i_] != '\\' || i_ + 1 >= s_.size()) {
                out += s_[i_];
                continue;
            }
            char e = s_[++i_];
            switch (e) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': appendUtf8(out, codePoint()); break;
            default: out += e; break;
            }
        }
        ++i_;
        return out;
    }

    // Anything else: a number or a literal, up to the next delimiter.
    void scalar()
    {
        do ++i_;
        while (i_ < s_.size() && std::string_view(" \t\r\n,]}:/\"[{").find(s_[i_]) == std::string_view::npos);
    }

private:
    // The \uXXXX escape at i_ (on the 'u'), and its low surrogate if any;
    // leaves i_ on the last hex digit.
    uint32_t codePoint()
    {
        uint32_t high = hex4(i_ + 1);
        i_ += 4;
        if (high >= 0xD800 && high < 0xDC00 && s_.substr(i_ + 1, 2) == "\\u") {
            uint32_t low = hex4(i_ + 3);
            if (low >= 0xDC00 && low < 0xE000) {
                i_ += 6;
                return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return high;
    }
    uint32_t hex4(size_t at) const
    {
        uint32_t v = 0;
        for (size_t k = at; k < at + 4; ++k) {
            char c = k < s_.size() ? s_[k] : '0';
            v = v * 16 + uint32_t(c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : 0);
        }
        return v;
    }
    static void appendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    std::string_view s_;
    size_t i_ = 0;
};

std::vector<std::string> pointerTokens(std::string_view pointer)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        size_t end = pointer.find('/', at + 1);
        if (end == std::string_view::npos) end = pointer.size();
        std::string token;
        for (size_t k = at + 1; k < end; ++k) {
            if (pointer[k] == '~' && k + 1 < end && (pointer[k + 1] == '0' || pointer[k + 1] == '1')) {
                token += pointer[++k] == '0' ? '~' : '/';
            } else {
                token += pointer[k];
            }
        }
        tokens.push_back(std::move(token));
        at = end;
    }
    return tokens;
}

// Follows the text's containers as the parser reads them, keeping the
// place of the deepest value on the way to the target. One entry per open
// container, so its memory is bounded by the nesting.
class PointerLocator {
public:
    PointerLocator(std::string_view text, std::string_view pointer) : target_(pointerTokens(pointer)), scan_(text) {}

    size_t locate()
    {
        scan_.skipBlank();
        best_ = scan_.offset();
        while (true) {
            scan_.skipBlank();
            if (scan_.atEnd()) return best_;
            char c = scan_.peek();
            switch (expect_) {
            case Expect::Value: {
                bool onWay = onPath();
                if (onWay && open_.size() == target_.size()) return scan_.offset();
                if (onWay) keepIfDeepest();
                value(c, onWay);
                break;
            }
            case Expect::Key: key(c); break;
            case Expect::Colon: colon(c); break;
            case Expect::AfterValue:
                if (!afterValue(c)) return best_;
                break;
            }
        }
    }

private:
    enum class Expect { Value, Key, Colon, AfterValue };
    struct Open {
        bool object;
        bool onPath;  // the container is the value at the first `depth` tokens of the target
        size_t index = 0;
        std::string key;
    };

    // Whether the value about to be read lies on the way to the target: the
    // top value, or the member or element the target names next inside a
    // container on the way.
    bool onPath() const
    {
        size_t depth = open_.size();
        if (depth == 0) return true;
        const Open& o = open_.back();
        if (depth > target_.size() || !o.onPath) return false;
        return (o.object ? o.key : std::to_string(o.index)) == target_[depth - 1];
    }

    // A value on the way: the place to report if the target is missing,
    // when it is the deepest yet.
    void keepIfDeepest()
    {
        if (open_.size() > bestDepth_) {
            best_ = scan_.offset();
            bestDepth_ = open_.size();
        }
    }

    // A container opens, an empty list closes, a string or scalar is passed.
    void value(char c, bool onWay)
    {
        if (c == '{' || c == '[') {
            open_.push_back(Open{c == '{', onWay, 0, {}});
            scan_.step();
            expect_ = c == '{' ? Expect::Key : Expect::Value;
            return;
        }
        if (c == ']' && !open_.empty() && !open_.back().object) {
            // An empty list.
            open_.pop_back();
            scan_.step();
        } else if (c == '"') {
            scan_.string();
        } else {
            scan_.scalar();
        }
        expect_ = Expect::AfterValue;
    }

    // In an object, where a key or its end is due: the key is kept to
    // match against the target; a stray byte is passed.
    void key(char c)
    {
        if (c == '"') {
            std::string k = scan_.string();
            if (!open_.empty()) open_.back().key = std::move(k);
            expect_ = Expect::Colon;
        } else if (c == '}') {
            if (!open_.empty()) open_.pop_back();
            scan_.step();
            expect_ = Expect::AfterValue;
        } else {
            scan_.step();
        }
    }

    void colon(char c)
    {
        scan_.step();
        if (c == ':') expect_ = Expect::Value;
    }

    // A comma moves on to the next member or element, a bracket closes its
    // container. False once the top value has ended.
    bool afterValue(char c)
    {
        if (open_.empty()) return false;
        scan_.step();
        if (c == ',') {
            ++open_.back().index;
            expect_ = open_.back().object ? Expect::Key : Expect::Value;
        } else if (c == '}' || c == ']') {
            open_.pop_back();
            if (open_.empty()) return false;
        }
        return true;
    }

    const std::vector<std::string> target_;
    TextScanner scan_;
    std::vector<Open> open_;
    Expect expect_ = Expect::Value;
    size_t best_ = 0;
    size_t bestDepth_ = 0;
};

}  // namespace

size_t locateJsonValue(std::string_view text, std::string_view pointer)
{
    return PointerLocator(text, pointer).locate();
}

} // namespace talv
