#pragma once
// Takes typed pieces off the front of a fuzzer's input, so that one input
// gives both the parameters of a call and the bytes it works on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace hemu::fuzz {

// A broken invariant aborts, which libFuzzer reports with the input that
// broke it.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    template <typename T>
    T Take() {
        T value{};
        const std::size_t n = rest_.size() < sizeof value ? rest_.size() : sizeof value;
        if (n != 0) std::memcpy(&value, rest_.data(), n);
        rest_.remove_prefix(n);
        return value;
    }
    // Up to `most` bytes, the count taken first.
    std::string TakeString(std::size_t most) {
        const std::size_t wanted = Take<std::uint8_t>() % (most + 1);
        const std::size_t n = wanted < rest_.size() ? wanted : rest_.size();
        std::string out(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return out;
    }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace hemu::fuzz
