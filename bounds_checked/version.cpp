// GetZrSecureCVersion: the bounds-checked library's version text and number.
#include "bounds_checked/bounds_checked.h"

namespace {

constexpr char kVersionText[] = "Taviq Secure C V100R001C01SPC009B003";
constexpr unsigned short kVersionNumber = 0x0509;

}  // namespace

extern "C" const char* GetZrSecureCVersion(unsigned short* verNumber)
{
    if (verNumber != nullptr) {
        *verNumber = kVersionNumber;
    }
    return kVersionText;
}
