#include "io/worker_threads.h"

#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

namespace io {

void runOnWorkers(int count, const std::function<void(int)>& body) {
#if !defined(__EMSCRIPTEN__)
  std::vector<std::thread> helpers;
  if (count > 1) {
    // A thread inherits the mask it is started with.
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    for (int k = 1; k < count; ++k) {
      try {
        helpers.emplace_back(body, k);
      } catch (const std::system_error&) {  // no more threads to be had: fewer helpers
        break;
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }
  body(0);
  for (std::thread& t : helpers) t.join();
#else
  (void)count;
  body(0);
#endif
}

}  // namespace io
