// The ripple program's parameters from the demo state.
#include "core/tunables.h"

RippleParams ripple_params(const DemoState &state)
{
    RippleParams p;
    p.centers = state.center;
    p.ripple_xlate = state.ripple_xlate;
    p.fieldsize = static_cast<float>(state.fieldsize);
    p.rings = state.rings ? 1.0f : 0.0f;
    for (const TunableRow &t : kTunables)
        if (t.uniform)
            for (const RippleParam &param : kRippleParams)
                if (std::string_view(param.name) == t.name)
                    *param_values(p, param) = state.*t.member;
    return p;
}
