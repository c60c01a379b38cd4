/*
 * Bounds-checked memory, string and formatted I/O routines, exported under their
 * plain C names. Usable from C and C++.
 *
 * Every routine reports only through its result: nothing is logged, no handler is
 * called and errno is not set. A destination size is valid when it lies in
 * 1..SEC_MAX_DEST_LEN.
 *
 * This library also exports its own definitions of wctomb and mbtowc (declared by
 * <stdlib.h>); each forwards to the platform's restartable conversion and answers
 * as the C library's does: -1 for an invalid or incomplete character, 0 for a null
 * text (no shift state). wctomb passes a null state, so all threads share the
 * platform's internal conversion state; mbtowc passes a fresh state on every call,
 * so an incomplete character leaves nothing pending for later calls.
 */
#ifndef BOUNDS_CHECKED_BOUNDS_CHECKED_H
#define BOUNDS_CHECKED_BOUNDS_CHECKED_H

#include <stdarg.h>
#include <stddef.h>
#include <stdlib.h>

#if defined(__GNUC__)
#define SEC_API __attribute__((visibility("default")))
#else
#define SEC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. Each reset code is the plain code plus 128; "reset" means a fill
 * writes the fill byte over the whole destination, a copy zeroes it, a string
 * routine writes NUL into its first byte. */
#define SEC_OK 0               /* success */
#define SEC_EINVAL 22          /* destination is null; untouched */
#define SEC_ERANGE 34          /* destination size is 0 or above SEC_MAX_DEST_LEN; untouched */
#define SEC_EINVAL_RESET 150   /* source is null, or an unterminated destination string; reset */
#define SEC_ERANGE_RESET 162   /* the count or the result does not fit; reset */
#define SEC_EOVERLAP_RESET 182 /* source and destination overlap; reset */

#define SEC_MAX_DEST_LEN 0x7FFFFFFFUL

/* Memory routines and append. */
SEC_API int memset_s(void* dest, size_t destSize, int c, size_t count);
SEC_API int memset_sOptAsm(void* dest, size_t destSize, int c, size_t count);
SEC_API int memset_sOptTc(void* dest, size_t destSize, int c, size_t count);
SEC_API int memcpy_s(void* dest, size_t destSize, const void* src, size_t count);
SEC_API int memcpy_sOptAsm(void* dest, size_t destSize, const void* src, size_t count);
SEC_API int memcpy_sOptTc(void* dest, size_t destSize, const void* src, size_t count);
SEC_API int strcat_s(char* dest, size_t destSize, const char* src);
SEC_API const char* GetZrSecureCVersion(unsigned short* verNumber);

/* Formatted output. On success the number of characters written (without the
 * NUL); every failure and truncation is -1 except where noted. Nothing is ever
 * written past destSize. Beyond the C library's printf: the size prefixes I64,
 * I32, I (before d, i, o, u, x, X), q, L (also for integers), Z, w and N; a
 * flag after width digits starts the width again (%5-3d); integer precision is
 * capped at 512; a null string prints "(null)", cut by the precision, a null
 * pointer "(nil)". %n, %a, %A and unknown or unfinished directives are
 * format errors. A floating conversion whose precision is above 214748011
 * (214743388 for long double) prints nothing but still consumes its argument,
 * so later conversions read their own arguments; one whose scratch block cannot
 * be allocated fails the call (-1, destination emptied). Memory and time stay
 * bounded by the destination size whatever the width or precision. */
SEC_API int sprintf_s(char* dest, size_t destSize, const char* format, ...) __attribute__((format(printf, 3, 4)));
SEC_API int vsprintf_s(char* dest, size_t destSize, const char* format, va_list args);
SEC_API int snprintf_s(char* dest, size_t destSize, size_t count, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
SEC_API int vsnprintf_s(char* dest, size_t destSize, size_t count, const char* format, va_list args);
/* Truncation returns destSize - 1, the number of characters kept. */
SEC_API int snprintf_truncated_s(char* dest, size_t destSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
SEC_API int vsnprintf_truncated_s(char* dest, size_t destSize, const char* format, va_list args);
/* The engine: count on success, -2 when truncated, -1 on a format error. */
SEC_API int SecVsnprintfImpl(char* buffer, size_t size, const char* format, va_list args);

/* Formatted input: fields assigned, or -1. %c, %s and %[ take a destination
 * pointer followed by an unsigned int size in elements. */
SEC_API int sscanf_s(const char* buffer, const char* format, ...);
SEC_API int vsscanf_s(const char* buffer, const char* format, va_list args);
/* Empties the destination of the first %c, %s or %[ of format when a text is
 * refused (null, empty or too long); s and S are emptied for any text. */
SEC_API void SecClearDestBuf(const char* buffer, const char* format, va_list args);
/* The engine over a character source: fields assigned, -1 when the input ended
 * before any conversion, -2 after a format error or a null destination. The
 * source is created by vsscanf_s only. */
typedef struct SecStringSource SecStringSource;
SEC_API int SecInputS(SecStringSource* source, const char* format, va_list args);

#ifdef __cplusplus
}
#endif

#endif
