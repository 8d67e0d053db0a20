// The web build's C library has no copy_file_range, which io's disk files call. Linked
// into the io tests built for the web only: it answers ENOSYS, as an old kernel does,
// and the copy falls back to its buffer. The tests of the disk files do not run there.
#include <unistd.h>

#include <cerrno>

extern "C" ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}
