#pragma once
// The colours the sheets paint their cells with, as plain RGB: the rules stay free of the toolkit.
#include <cstdint>

namespace sheets {

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colour {
inline constexpr Rgb White{255, 255, 255}, Black{0, 0, 0}, Silver{192, 192, 192}, Gray{128, 128, 128},
    Yellow{255, 255, 0}, Lime{0, 255, 0}, Olive{128, 128, 0}, Teal{0, 128, 128}, Maroon{128, 0, 0}, Navy{0, 0, 128},
    Purple{128, 0, 128}, Red{255, 0, 0};
}  // namespace colour

}  // namespace sheets
