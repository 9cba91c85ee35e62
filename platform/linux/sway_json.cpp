#include "platform/linux/sway_json.h"

#include <cmath>
#include <cstdlib>

namespace hemu::sway {

namespace {

// Sway's tree is root, outputs, workspaces and split containers; a few
// dozen levels is far more than any real layout and keeps the recursion
// off the end of the stack.
constexpr int kDepthLimit = 128;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document() {
        auto value = Value(0);
        SkipSpace();
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    bool Take(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth) {
        if (depth > kDepthLimit) return std::nullopt;
        SkipSpace();
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') {
            auto text = StringText();
            if (!text) return std::nullopt;
            return JsonValue::String(std::move(*text));
        }
        if (Word("true")) return JsonValue::Boolean(true);
        if (Word("false")) return JsonValue::Boolean(false);
        if (Word("null")) return JsonValue::Null();
        return NumberValue();
    }

    std::optional<JsonValue> ObjectValue(int depth) {
        ++at_;
        std::vector<std::pair<std::string, JsonValue>> members;
        if (Take('}')) return JsonValue::Object(std::move(members));
        do {
            SkipSpace();
            auto name = StringText();
            if (!name || !Take(':')) return std::nullopt;
            auto value = Value(depth + 1);
            if (!value) return std::nullopt;
            members.emplace_back(std::move(*name), std::move(*value));
        } while (Take(','));
        if (!Take('}')) return std::nullopt;
        return JsonValue::Object(std::move(members));
    }

    std::optional<JsonValue> ArrayValue(int depth) {
        ++at_;
        std::vector<JsonValue> items;
        if (Take(']')) return JsonValue::Array(std::move(items));
        do {
            auto value = Value(depth + 1);
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        } while (Take(','));
        if (!Take(']')) return std::nullopt;
        return JsonValue::Array(std::move(items));
    }

    // JSON's number syntax, then strtod on the accepted span alone (the
    // text is not NUL-terminated there).
    std::optional<JsonValue> NumberValue() {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (!digits()) return std::nullopt;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) return std::nullopt;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return std::nullopt;
        }
        const std::string span(text_.substr(start, at_ - start));
        return JsonValue::Number(std::strtod(span.c_str(), nullptr));
    }

    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::optional<std::uint32_t> Hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9') code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return std::nullopt;
        }
        return code;
    }

    std::optional<std::string> StringText() {
        if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
        ++at_;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char e = text_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto code = Hex4();
                    if (!code) return std::nullopt;
                    // A surrogate pair is one character; a lone half becomes U+FFFD.
                    if (*code >= 0xD800 && *code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        auto low = Hex4();
                        if (!low) return std::nullopt;
                        if (*low >= 0xDC00 && *low < 0xE000) {
                            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                        } else {
                            AppendUtf8(out, 0xFFFD);
                            *code = (*low >= 0xD800 && *low < 0xE000) ? 0xFFFD : *low;
                        }
                    } else if (*code >= 0xD800 && *code < 0xE000) {
                        *code = 0xFFFD;
                    }
                    AppendUtf8(out, *code);
                    break;
                }
                default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
    for (const auto& [key, value] : members_)
        if (key == name) return &value;
    return nullptr;
}

std::optional<std::int64_t> JsonValue::Integer() const {
    // Within 2^53 every whole double is exact.
    constexpr double kExact = 9007199254740992.0;
    if (kind_ != Kind::Number || !std::isfinite(number_) || std::fabs(number_) > kExact ||
        std::trunc(number_) != number_)
        return std::nullopt;
    return static_cast<std::int64_t>(number_);
}

JsonValue JsonValue::Boolean(bool value) {
    JsonValue v(Kind::Boolean);
    v.boolean_ = value;
    return v;
}

JsonValue JsonValue::Number(double value) {
    JsonValue v(Kind::Number);
    v.number_ = value;
    return v;
}

JsonValue JsonValue::String(std::string text) {
    JsonValue v(Kind::String);
    v.text_ = std::move(text);
    return v;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
    JsonValue v(Kind::Array);
    v.items_ = std::move(items);
    return v;
}

JsonValue JsonValue::Object(std::vector<std::pair<std::string, JsonValue>> members) {
    JsonValue v(Kind::Object);
    v.members_ = std::move(members);
    return v;
}

std::optional<JsonValue> ParseJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace hemu::sway
