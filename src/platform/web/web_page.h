// The program on its web page: a run that can start from a link to a roll,
// and what the page asks of the run between two keys (web/page.js): where it
// stands, the printed sheet of the character on the screen and the link to
// it. The page's calls are the functions that the program exports.
#pragma once

#include "console/console.h"
#include "platform/web/web_clock.h"

namespace tarbik {

// The run, started as the link that the page gave before it (if any) asks:
// with its race and profession chosen and the clock's first reading at its
// time. Returns the exit status.
int run_on_page(Console& console, WebClock& clock);

}  // namespace tarbik
