/*
 * Copies the file through a binary stream, so line endings reach the caller unchanged.
 */
#include "tests/support/FileText.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
