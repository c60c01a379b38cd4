// A buffer whose last byte is followed directly by an inaccessible page, so a
// read or write one byte past the record it holds faults at once.
#ifndef TESTS_SUPPORT_GUARDPAGE_H
#define TESTS_SUPPORT_GUARDPAGE_H

#include <cstddef>
#include <cstring>
#include <new>

namespace test_support {

class GuardPageBuffer {
public:
    // `size` bytes ending at the guard page; filled with `fill`.
    explicit GuardPageBuffer(size_t size, unsigned char fill = 0);
    ~GuardPageBuffer();
    GuardPageBuffer(const GuardPageBuffer&) = delete;
    GuardPageBuffer& operator=(const GuardPageBuffer&) = delete;

    void* data() const { return m_data; }
    size_t size() const { return m_size; }

    // A T constructed from `value` so that it ends exactly at the guard page.
    template <typename T>
    T* Place(const T& value)
    {
        static_assert(sizeof(T) > 0, "complete type");
        return new (m_data) T(value);
    }

private:
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
    void* m_data = nullptr;
    size_t m_size = 0;
};

// A T placed at the end of its own guarded buffer.
template <typename T>
class GuardPaged {
public:
    explicit GuardPaged(const T& value = T()) : m_buffer(sizeof(T)), m_object(m_buffer.Place(value)) {}
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    GuardPageBuffer m_buffer;
    T* m_object;
};

}  // namespace test_support

#endif
