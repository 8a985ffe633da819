#include "shell/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "dos/end_request.h"
#include "files/safe_file.h"

namespace vf {
namespace {

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  return set;
}

void say(const std::string& line) {
  [[maybe_unused]] const auto n = ::write(STDERR_FILENO, line.data(), line.size());
}

std::string signal_name(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(sig);
  }
}

void take(sigset_t set) {
  for (int taken = 0;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (++taken == 1) {
      say("vgafractals: " + signal_name(sig) + " (" + strsignal(sig) +
          "): ending the run; a second signal ends it at once\n");
      request_end(128 + sig, sig);
      continue;
    }
    remove_safe_file_temporaries();
    ::_exit(128 + sig);
  }
}

}  // namespace

void take_ending_signals() {
  const sigset_t set = ending_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(take, set).detach();
}

}  // namespace vf
