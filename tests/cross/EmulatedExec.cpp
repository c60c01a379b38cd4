// Linked into the test programs of a cross build only. The build machine need
// not hand a foreign program to the emulator by itself (binfmt_misc may not be
// registered), so a test that starts a program of the target with execv, as
// GoogleTest's re-executing death tests do to give a test a fresh process, would
// fail with ENOEXEC. This execv takes the place of the C library's in the test
// program: a program built for the same machine as the running one starts
// through the emulator, whose command line (words separated by spaces) is
// PA_EMULATOR_COMMAND; any other program, such as the build machine's shell,
// starts as it is.
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

constexpr char kEmulatorCommand[] = PA_EMULATOR_COMMAND;
constexpr size_t kMaxArguments = 256;

// The ELF machine of a program file, or EM_NONE when it is not an ELF file.
Elf64_Half MachineOf(const char* path)
{
    Elf64_Ehdr header{};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return EM_NONE;
    }
    const ssize_t got = read(fd, &header, sizeof header);
    close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return EM_NONE;
    }
    return header.e_machine;
}

}  // namespace

extern "C" int execv(const char* path, char* const argv[])
{
    const Elf64_Half machine = MachineOf(path);
    if (machine == EM_NONE || machine != MachineOf("/proc/self/exe")) {
        return execve(path, argv, environ);
    }
    // The emulator's words, the program, then the program's arguments after its
    // name; no allocation, since this may run in a child between fork and exec.
    char words[sizeof kEmulatorCommand];
    std::memcpy(words, kEmulatorCommand, sizeof words);
    char* arguments[kMaxArguments];
    size_t count = 0;
    const auto append = [&](char* argument) {
        if (count + 1 < kMaxArguments) {
            arguments[count] = argument;
        }
        ++count;
    };
    char* rest = nullptr;
    for (char* word = strtok_r(words, " ", &rest); word != nullptr; word = strtok_r(nullptr, " ", &rest)) {
        append(word);
    }
    append(const_cast<char*>(path));
    for (size_t i = 1; argv[0] != nullptr && argv[i] != nullptr; ++i) {
        append(argv[i]);
    }
    if (count + 1 > kMaxArguments) {
        errno = E2BIG;
        return -1;
    }
    arguments[count] = nullptr;
    return execve(arguments[0], arguments, environ);
}
