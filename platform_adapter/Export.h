// Symbol visibility for the adapter library.
//
// The library is built with hidden visibility. PA_EXPORT marks what the host may
// call (the entry objects, the utility classes and the bounds-checked routines);
// PA_HIDDEN keeps a member of an exported class out of the dynamic symbol table.
// PA_HOST_API marks declarations of host framework symbols: they are defined by
// the host process (or the host stand-in) and stay undefined in this library.
#ifndef PLATFORM_ADAPTER_EXPORT_H
#define PLATFORM_ADAPTER_EXPORT_H

#define PA_EXPORT __attribute__((visibility("default")))
#define PA_HIDDEN __attribute__((visibility("hidden")))
#define PA_HOST_API __attribute__((visibility("default")))

#endif
