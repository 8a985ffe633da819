/*
 * Holds one pointer to the attached journal, null until attached, never deleted here.
 */
#include "dos/run_journal.h"

namespace vf {
namespace {
RunJournal* attached = nullptr;
}

void attach_run_journal(RunJournal* journal) {
  attached = journal;
}

RunJournal* run_journal() {
  return attached;
}

}  // namespace vf
