// Color adjustments (see Color.h).
#include "artkit/Color.h"

#include <algorithm>

namespace bw::art {

// Derives new colours by scaling or blending channels and leaves the original unchanged; darker
// and lighter clamp their amount, mix does not.
Color Color::darker(double amount) const {
    const double k = 1.0 - std::clamp(amount, 0.0, 1.0);
    return Color{r * k, g * k, b * k, a};
}

Color Color::lighter(double amount) const {
    const double t = std::clamp(amount, 0.0, 1.0);
    return Color{r + (1.0 - r) * t, g + (1.0 - g) * t, b + (1.0 - b) * t, a};
}

Color Color::mix(const Color& other, double t) const {
    return Color{r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

Color Color::desaturated(double amount) const {
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    // Maps black to 0.08 and white to 0.98, so the grey never reaches either extreme.
    const Color grey{y * 0.9 + 0.08, y * 0.9 + 0.08, y * 0.9 + 0.08, a};
    return mix(grey, amount);
}

} // namespace bw::art
