// libfaketime, preloaded into a program, keeps its shared clock in a
// shared-memory object and a semaphore named after the process that loaded
// it first, and removes them only at a normal C library exit; the programs
// end with _exit or a signal. A runner removes them once the process is
// reaped, so repeated test runs do not pile them up in /dev/shm.
#pragma once

#include <sys/types.h>

void RemoveFaketimeLeftovers(pid_t pid);
