#pragma once
// Xlib's error handler is one per process and by default ends it, so a window
// destroyed between an event and our question about it (the usual case on a
// busy desktop) would take the whole program down. Errors on a trapped
// connection are counted and otherwise ignored; everything else still goes to
// whichever handler was there before.
#include <X11/Xlib.h>

namespace hemu::qt::x11 {

// From now on, errors on `dpy` add one to *counter. The first call installs
// the handler.
void TrapErrors(Display* dpy, unsigned long* counter);
// Before `dpy` closes: a later connection may get the same address.
void UntrapErrors(Display* dpy);

}  // namespace hemu::qt::x11
