// cpu-threads' workers: one thread a core but one over bands of the field's
// rows, started once and woken for each frame; the caller computes band 0.
#pragma once

#include <functional>

// Starts the workers the first time; the process's exit stops them at the latest.
void start_row_pool();
// `band(b, bands)` for every band b of `bands`, band 0 on the calling thread;
// returns when all are done.
void run_row_bands(const std::function<void(unsigned band, unsigned bands)> &band);
// The bands a frame is split into (1 before the pool starts).
unsigned row_pool_bands();
// Tells the workers to quit and joins them.
void stop_row_pool();
