// Key steps and clamps.
#include "common/keys.h"

#include "common/state.h"

namespace {

// The clamps are strict and one-sided: only the bound a key moves towards is tested.
void raise(float &v, float delta, float bound)
{
    // With a bound of 50, a step of 1 from 49 gives 50 and passes; the next gives 51 and is set
    // back to 50.
    v = step_single(v, delta);
    if (v > bound)
        v = bound;
}

void lower(float &v, float delta, float bound)
{
    v = step_single(v, -delta);
    if (v < bound)
        v = bound;
}

// Like raise, but the sum is formed in double and rounded to float once, because steps such as
// 0.05 and 0.1 have no exact binary value.
void raise_fine(float &v, double delta, float bound)
{
    v = step_double(v, delta);
    if (v > bound)
        v = bound;
}

void lower_fine(float &v, double delta, float bound)
{
    v = step_double(v, -delta);
    if (v < bound)
        v = bound;
}

// Zero becomes 1 and any other value becomes 0, which keeps the switches at 0 or 1.
void flip(int &v) { v = !v; }

} // namespace

float step_single(float value, float delta) { return value + delta; }

float step_double(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

// The result is true only for f and F, once the fullscreen switch has flipped. Unknown keys change
// nothing and give false.
bool apply_key(unsigned char k)
{
    switch (k) {
    case '}': raise(ripple_freq, 1.0f, 50.0f); break;
    case '{': lower(ripple_freq, 1.0f, 0.0f); break;
    case ']':
        ripple_scale = step_double(ripple_scale, 0.0125);
        // Compared with the double 0.45: the float nearest it lies just below.
        if (static_cast<double>(ripple_scale) > 0.45)
            ripple_scale = 0.45f;
        break;
    case '[': lower_fine(ripple_scale, 0.0125, 0.0f); break;
    case '\'': raise_fine(logo_scale, 0.05, 0.5f); break;
    case ';': lower_fine(logo_scale, 0.05, 0.0f); break;
    case '.': raise_fine(twirl_angle, 0.1, 30.0f); break;
    case ',': lower_fine(twirl_angle, 0.1, -30.0f); break;
    case 'F':
    case 'f': flip(fullscreen); return true;
    case 'H':
    case 'h': flip(help); break;
    case 'M':
    case 'm': flip(showmesh); break;
    case 'R':
    case 'r': flip(rings); break;
    case 'W':
    case 'w': flip(wireframe); break;
    default: break;
    }
    return false;
}

// Up lowers the tilt and down raises it. From the start value of -60, fifteen presses of up reach
// -90, where further presses leave it.
void apply_arrow_key(bool up)
{
    if (up)
        lower(tilt, 2.0f, -90.0f);
    else
        raise(tilt, 2.0f, -40.0f);
}
