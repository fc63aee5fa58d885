// Renderer capability check: which of the nine features the renderer offers,
// the start-up report, and the decision to stop when a required one is missing.
#pragma once

// Fills glCoreVersion and every row of `extension`, prints the report and
// returns whether every required row and the core version are met (kRequiredMissing
// is left for the caller to print when not).
bool check_renderer();
