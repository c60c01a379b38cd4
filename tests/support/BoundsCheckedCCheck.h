// A C translation unit that includes the bounds-checked header after the
// platform's own headers and calls each memory routine, so the build fails if
// the header stops being valid C or clashes with a platform declaration.
#ifndef TESTS_SUPPORT_BOUNDSCHECKEDCCHECK_H
#define TESTS_SUPPORT_BOUNDSCHECKEDCCHECK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 0 when every call from C gave its expected result, else the number
 * of the first call that did not. */
int BoundsCheckedCCheck(void);

#ifdef __cplusplus
}
#endif

#endif
