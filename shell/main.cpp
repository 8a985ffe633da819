// Entry point: the command line, the back-end, then the program.
#include "platform/backend.h"
#include "shell/program.h"

int main() {
  try {
    vf::run_program();
  } catch (const vf::ProgramEnd& end) {
    return end.status;
  }
  return 0;
}
