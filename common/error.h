#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace hemu {

// An error raised by the program itself: a number, the source that raised it
// and an English description. It is never caught inside the program; the
// backend's event dispatch shows the description and ends the process.
class Error : public std::runtime_error {
public:
    Error(std::uint32_t number, std::string source, const std::string& description)
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    std::uint32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    std::string Description() const { return what(); }

private:
    std::uint32_t number_;
    std::string source_;
};

}  // namespace hemu
