#pragma once
// Qt's standard command-line options (-style, -platform, -display and the
// rest), which QApplication reads and removes itself. The program passes
// them over instead of refusing them as unknown.
#include <optional>
#include <string_view>

namespace hemu::qt {

// How many arguments the option takes after its own name, or nullopt when
// it is not one of Qt's.
std::optional<int> QtStandardOption(std::string_view arg);

}  // namespace hemu::qt
