// A library that exports the names of the product's bounds-checked routines and
// of mbtowc / wctomb, as another vendor library in the host process might. Each
// of its definitions counts the call and fails it; the product must never reach
// one of them from its own code.
#ifndef TESTS_LOADING_DECOYROUTINES_H
#define TESTS_LOADING_DECOYROUTINES_H

extern "C" {
// Calls made to the decoy's definitions since the library was loaded.
int DecoyCallCount();
// The name of the first decoy definition called, or an empty text.
const char* DecoyFirstCalled();
// The file of the object whose code made that first call, or an empty text.
const char* DecoyFirstCaller();
// Forgets the calls made so far.
void DecoyReset();
}

#endif
