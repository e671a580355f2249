// module.cpp -- what the npm package's script calls in the evaluator, beside
// the C interface: an evaluation with where it ended, and the explanation of
// an input's bytes as JSON, its parts and its text, which the page shows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "library/explanation.h"
#include "library/file_reading.h"

namespace
{

using evaluate::detail::explanation;

std::string json_string(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            json += "\\u00";
            json += hex[c >> 4];
            json += hex[c & 0xF];
        } else {
            json += c;
        }
    }
    return json + '"';
}

const char* ending_name(evaluate::ending ending)
{
    switch (ending) {
        case evaluate::ending::character:
            return "character";
        case evaluate::ending::line_end:
            return "line end";
        case evaluate::ending::end_of_file:
            return "end of file";
        case evaluate::ending::end_of_input:
            return "end of input";
        case evaluate::ending::nesting_limit:
            return "nesting limit";
    }
    return "";
}

std::string json_of(const explanation& e)
{
    std::string notes;
    for (const std::string& note : e.notes) notes += (notes.empty() ? "" : ",") + json_string(note);
    return "{\"line\":" + json_string(evaluate::line(e.result.value)) +
           ",\"value\":" + json_string(e.value_text) +
           ",\"length\":" + std::to_string(e.result.length) +
           ",\"ending\":" + json_string(ending_name(e.result.ending)) +
           ",\"shown\":" + json_string(e.shown) + ",\"mark\":" + std::to_string(e.mark) +
           ",\"reason\":" + json_string(e.reason) + ",\"notes\":[" + notes + "]" +
           ",\"deepest\":" + std::to_string(e.deepest) + ",\"text\":" + json_string(e.text) + "}";
}

}  // namespace

// Returns the value, and writes the bytes the expression took and what ended
// it (evaluate::ending, as a number) to where[0] and where[1].
extern "C" double evaluation_of_bytes(const char* bytes, std::size_t size, std::uint32_t* where)
{
    const evaluate::evaluation e = evaluate::evaluation_of(std::string_view(bytes, size));
    where[0] = static_cast<std::uint32_t>(e.length);
    where[1] = static_cast<std::uint32_t>(e.ending);
    return e.value;
}

// Returns the JSON in memory from malloc, which the caller frees; a null
// pointer where there is no memory for it, or none was left for the
// explanation's words.
extern "C" char* explain_bytes(const char* bytes, std::size_t size)
{
    const explanation e = evaluate::detail::explained_as_file(std::string_view(bytes, size));
    if (e.text.empty())
        return nullptr;
    const std::string json = json_of(e);
    char* copy = static_cast<char*>(std::malloc(json.size() + 1));
    if (copy)
        std::memcpy(copy, json.c_str(), json.size() + 1);
    return copy;
}
