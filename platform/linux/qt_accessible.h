#pragma once
// What assistive technology (a screen reader, over AT-SPI) is told of the
// strip and of the self-drawn dialog controls; Qt's standard widgets tell
// it themselves.

namespace hemu::qt {

// Once, after the QApplication is made.
void InstallAccessibility();

}  // namespace hemu::qt
