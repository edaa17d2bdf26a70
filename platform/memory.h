#pragma once

namespace platform {

// Asks the C library to keep memory it gets back for the next large allocation instead of
// returning it to the system at once. Statement snapshots and report tables build data sets of
// tens of megabytes again and again; pages fresh from the system cost more to touch than the
// work done on them. Call once at the start of a program.
void KeepFreedMemory();

} // namespace platform
