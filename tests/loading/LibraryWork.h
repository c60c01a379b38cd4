// Work for the product library, in a library of its own that a test loads after
// a decoy: JPEG, face and wide-text work that reaches the library's bounds-checked
// routines and its mbtowc / wctomb from the library's own code. Each entry
// answers whether the work gave its expected result.
#ifndef TESTS_LOADING_LIBRARYWORK_H
#define TESTS_LOADING_LIBRARYWORK_H

extern "C" {
// A JPEG capture: AF mode (memset_s for the tag record), aperture with HAEC on
// (memcpy_s of the aperture record) and exposure time (snprintf_s).
bool RunJpegWork();
// A first smoothed face (memcpy_s of the face box).
bool RunFaceWork();
// The library's own sscanf_s with a wide string field (mbtowc) and snprintf_s
// with a wide string argument (wctomb), called through its handle.
bool RunWideTextWork();
}

#endif
