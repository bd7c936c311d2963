#include "quorvel_core/json/json_write.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

constexpr char kHex[] = "0123456789abcdef";

bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
    }
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    std::array<char, 24> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

class Writer {
public:
    Writer(std::string& out, int indentStep) : out_(out), indentStep_(indentStep) {}

    void write(const bj::value& value) {
        switch (value.kind()) {
            case bj::kind::null: out_ += "null"; return;
            case bj::kind::bool_: out_ += value.get_bool() ? "true" : "false"; return;
            case bj::kind::int64: appendInteger(out_, value.get_int64()); return;
            case bj::kind::uint64: appendInteger(out_, value.get_uint64()); return;
            case bj::kind::double_: appendReal(out_, value.get_double()); return;
            case bj::kind::string: appendQuoted(out_, value.get_string()); return;
            case bj::kind::array: writeArray(value.get_array()); return;
            case bj::kind::object: writeObject(value.get_object()); return;
        }
    }

private:
    std::string& out_;
    int indentStep_;
    int depth_ = 0;

    void newline() {
        if (indentStep_ == 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_ * indentStep_), ' ');
    }

    void writeArray(const bj::array& array) {
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        ++depth_;
        bool first = true;
        for (const auto& element : array) {
            if (!first) out_ += ',';
            first = false;
            newline();
            write(element);
        }
        --depth_;
        newline();
        out_ += ']';
    }

    void writeObject(const bj::object& object) {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        ++depth_;
        bool first = true;
        for (const auto& entry : object) {
            if (!first) out_ += ',';
            first = false;
            newline();
            appendQuoted(out_, entry.key());
            out_ += indentStep_ ? ": " : ":";
            write(entry.value());
        }
        --depth_;
        newline();
        out_ += '}';
    }
};

}  // namespace

void appendReal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c)) continue;
        out.append(text.data() + runStart, i - runStart);
        appendEscape(out, c);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

void appendJson(std::string& out, const bj::value& value) { Writer(out, 0).write(value); }

std::string toJson(const bj::value& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

std::string toPrettyJson(const bj::value& value) {
    std::string out;
    Writer(out, 2).write(value);
    return out;
}

}  // namespace quorvel::json
