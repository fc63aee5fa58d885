// The bench's floor page: the page's own frame with the field of its first
// frame kept, so that a bench can set the frame beside its floor.
#include "web/platform/page.h"

bool page_keeps_field() { return true; }
