// A file's whole content, for tests that read what a program wrote.
#ifndef TESTS_SUPPORT_FILETEXT_H
#define TESTS_SUPPORT_FILETEXT_H

#include <filesystem>
#include <string>

namespace test_support {

// The bytes of `path`; empty when it cannot be read.
std::string FileText(const std::filesystem::path& path);

}  // namespace test_support

#endif
