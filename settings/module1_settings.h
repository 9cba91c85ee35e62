#pragma once
// The loaded settings that no window or timer holds. Zero until start-up or
// the options dialog sets them; one instance lives in the application object.

#include <cstdint>

namespace hemu {

struct SettingsVars {
    std::int16_t sendVol = 0;  // send rate (kB/s) at which the send bar is 15 units long
    std::int16_t receVol = 0;  // the same for the receive bar
    std::int16_t SoeAve = 0;   // highest index of the averaging history
    std::int16_t bps = 0;      // 1 shows kilobytes per second, 8 kilobits
    std::int16_t xx = 0;       // horizontal offset in pixels when following a window
    std::int16_t yy = 0;       // vertical offset in pixels when following a window
};

}  // namespace hemu
