// Preloaded into a writer to stand for a filesystem whose flock() succeeds without excluding
// anyone (SMB/CIFS, some FUSE mounts and bind views): the writers' lock must hold all the same.
#include <sys/file.h>

extern "C" int flock(int, int) {
    return 0;
}
