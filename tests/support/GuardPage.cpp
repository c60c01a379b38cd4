/*
 * Maps enough whole pages for the data plus one more, revokes access to the last and places the
 * data against it. Setup failures abort.
 */
#include "tests/support/GuardPage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace test_support {

GuardPageBuffer::GuardPageBuffer(size_t size, unsigned char fill) : m_size(size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page;
    m_mappingSize = (dataPages + 1) * page;
    m_mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_mapping == MAP_FAILED) {
        std::abort();
    }
    char* guard = static_cast<char*>(m_mapping) + dataPages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        std::abort();
    }
    // With 4096-byte pages, size 5000 takes two data pages and starts at offset 3192.
    m_data = guard - size;
    std::memset(m_data, fill, size);
}

GuardPageBuffer::~GuardPageBuffer()
{
    munmap(m_mapping, m_mappingSize);
}

}  // namespace test_support
