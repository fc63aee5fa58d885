// The ripple program's parameters from the demo state.
#include "core/tunables.h"

RippleParams ripple_params(const DemoState &state)
{
    RippleParams p;
    p.centers = state.center;
    p.ripple_xlate = state.ripple_xlate;
    p.fieldsize = static_cast<float>(state.fieldsize);
    p.rings = state.rings ? 1.0f : 0.0f;
    // A row that feeds no parameter, such as tilt, has kRippleParams.size() as its place, and the
    // test keeps that from indexing past the table.
    for (size_t i = 0; i < kTunables.size(); ++i)
        if (kTunableParams[i] < kRippleParams.size())
            *param_values(p, kRippleParams[kTunableParams[i]]) = state.*kTunables[i].member;
    return p;
}
