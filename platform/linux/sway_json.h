#pragma once
// The JSON that sway's IPC speaks, read into values: enough of the format
// for its replies and events (objects, arrays, strings, numbers, true, false
// and null), and nothing that a hostile or cut-off reply can crash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hemu::sway {

class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // The member named `name` of an object, or nullptr (also for any other kind).
    const JsonValue* Member(std::string_view name) const;
    const std::vector<JsonValue>& Items() const { return items_; }

    bool Bool() const { return kind_ == Kind::Boolean && boolean_; }
    const std::string& Text() const { return text_; }
    // A number that is whole and fits; empty otherwise.
    std::optional<std::int64_t> Integer() const;

    static JsonValue Null() { return JsonValue(Kind::Null); }
    static JsonValue Boolean(bool value);
    static JsonValue Number(double value);
    static JsonValue String(std::string text);
    static JsonValue Array(std::vector<JsonValue> items);
    static JsonValue Object(std::vector<std::pair<std::string, JsonValue>> members);

private:
    explicit JsonValue(Kind kind) : kind_(kind) {}

    Kind kind_;
    bool boolean_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// The one value that `text` holds, or empty when it is not JSON (or nests
// deeper than any tree sway builds).
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace hemu::sway
