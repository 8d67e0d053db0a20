// CPU time per key byte in the main menu on the headless host: each byte makes the menu
// clear, draw its six lines and copy the frame. Target: under 1 ms per key.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "hosts/script/script_host.h"
#include "sample/sample_file.h"
#include "testkit/memory_file_system.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  constexpr int kKeys = 10000;
  testkit::MemoryFileSystem fs;
  auto sample = sample::makeSampleTarget(sample::makeSampleFonts());
  if (!sample.ok()) return 1;
  fs.put("SAMPLE.DAT", *sample);

  hosts::ScriptEvent keys;
  keys.bytes.assign(kKeys, ';');  // F1's twin: the menu is drawn again
  hosts::ScriptEvent escape;
  escape.bytes = {27};
  auto quiet = [](std::string_view) {};
  // Start-up alone, to subtract it.
  hosts::ScriptHost startOnly(fs, {escape}, quiet, quiet);
  double t0 = cpuSeconds();
  startOnly.run({"fontblock", "SAMPLE.DAT"});
  double startUp = cpuSeconds() - t0;

  hosts::ScriptHost host(fs, {keys, escape}, quiet, quiet);
  t0 = cpuSeconds();
  int status = host.run({"fontblock", "SAMPLE.DAT"});
  double total = cpuSeconds() - t0;
  std::printf("menu: %d key bytes, %.4f ms CPU per key (target < 1 ms), %d frames, exit %d\n",
              kKeys, (total - startUp) * 1000.0 / kKeys, host.video().framesPresented(), status);
  return status;
}
