/*
 * Checks status codes and buffer contents in numbered steps that share their buffers, so a step
 * depends on what earlier ones left behind.
 */
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/BoundsCheckedCCheck.h"

int BoundsCheckedCCheck(void)
{
    char text[8] = "ab";
    unsigned char bytes[4] = {1, 2, 3, 4};
    unsigned char copy[4] = {0, 0, 0, 0};
    unsigned short number = 0;

    if (memset_s(bytes, sizeof bytes, 9, 2) != SEC_OK || bytes[1] != 9 || bytes[2] != 3) {
        return 1;
    }
    if (memset_sOptAsm(NULL, 4, 0, 1) != SEC_EINVAL || memset_sOptTc(bytes, 0, 0, 1) != SEC_ERANGE) {
        return 2;
    }
    if (memcpy_s(copy, sizeof copy, bytes, sizeof bytes) != SEC_OK || memcmp(copy, bytes, sizeof copy) != 0) {
        return 3;
    }
    /* Copying 2 bytes from copy + 1 to copy overlaps at copy[1]. */
    if (memcpy_sOptAsm(copy, sizeof copy, NULL, 1) != SEC_EINVAL_RESET ||
        memcpy_sOptTc(copy, sizeof copy, copy + 1, 2) != SEC_EOVERLAP_RESET) {
        return 4;
    }
    /* "abcd" and its NUL fill 5 bytes, so a limit of 5 leaves no room for "e". */
    if (strcat_s(text, sizeof text, "cd") != SEC_OK || strcmp(text, "abcd") != 0 ||
        strcat_s(text, 5, "e") != SEC_ERANGE_RESET) {
        return 5;
    }
    if (GetZrSecureCVersion(&number) == NULL || number != 0x0509 || SEC_MAX_DEST_LEN != 0x7FFFFFFFUL) {
        return 6;
    }
    return 0;
}
