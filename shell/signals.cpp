#include "shell/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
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

// Held while a first signal is taken and while the run's status is decided, so that a signal
// either ends the run (its line said, its status returned) or comes after the run has ended and
// changes nothing. Never destroyed: the thread may still wait on it while the process exits.
struct Decision {
  std::mutex lock;
  bool decided = false;
};
Decision& the_decision() {
  static Decision* d = new Decision;
  return *d;
}

void take(sigset_t set) {
  for (int taken = 0;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (taken == 0) {
      Decision& d = the_decision();
      std::lock_guard<std::mutex> hold(d.lock);
      taken = 1;
      if (d.decided) continue;  // the run has ended by itself and its files are written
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

void hold_ending_signals() {
  const sigset_t set = ending_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void take_ending_signals() {
  std::thread(take, ending_signals()).detach();
}

int decide_exit_status(int status) {
  Decision& d = the_decision();
  std::lock_guard<std::mutex> hold(d.lock);
  d.decided = true;
  return end_signal() != 0 ? end_status() : status;
}

}  // namespace vf
