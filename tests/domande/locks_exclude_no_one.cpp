// Preloaded into a writer to stand for a filesystem where no lock excludes anyone (the two
// sides of a FUSE view, SMB mounted nobrl): fcntl's locks and flock succeed and hold nothing.
// The check before the rename must then keep every write reported as done.
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

bool isLock(int command) {
    return command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK ||
           command == F_SETLKW;
}

int forward(const char* name, int fd, int command, void* argument) {
    using Fcntl = int (*)(int, int, ...);
    const auto real = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
    return real(fd, command, argument);
}

} // namespace

extern "C" int flock(int, int) {
    return 0;
}

extern "C" int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return isLock(command) ? 0 : forward("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return isLock(command) ? 0 : forward("fcntl64", fd, command, argument);
}
