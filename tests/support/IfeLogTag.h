// The log tag of the IFE utility's lines, shared by its command and query suites.
#ifndef TESTS_SUPPORT_IFELOGTAG_H
#define TESTS_SUPPORT_IFELOGTAG_H

namespace test_support::ife {

constexpr char kTag[] = "ISPHVX";

}  // namespace test_support::ife

#endif
