#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace talv {

// A simulation file is a few kilobytes of hand-written JSON. Anything much
// larger or deeper is a mistake (or /dev/zero), and is refused before the
// JSON parser spends memory and stack on it.
constexpr size_t SIMULATION_FILE_MAX_BYTES = 1024 * 1024;
constexpr int SIMULATION_FILE_MAX_DEPTH = 32;

// The whole file in `text`. False, with `error` naming the file, when it
// cannot be opened or read, is a directory or is larger than the limit.
bool readSimulationText(const std::string& path, std::string& text, std::string& error);

// A fault in a simulation text, at a byte offset.
struct TextFault {
    size_t offset = 0;
    std::string message;
};

// The JSON value of the text, comments allowed. Every fault becomes a
// TextFault: a NUL byte, a text over the size limit, nesting deeper than the
// depth limit, and every error of the JSON library, numbers too large for a
// double among them.
std::optional<nlohmann::json> parseSimulationJson(std::string_view text, TextFault& fault);

// Line and column (both from 1) of a byte offset.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset);

// Where the value at a JSON pointer ("/drives/0/disc") begins in the text;
// when there is none (a missing field), where its nearest enclosing value
// begins. One pass over the text; its memory is bounded by the nesting.
size_t locateJsonValue(std::string_view text, std::string_view pointer);

} // namespace talv
