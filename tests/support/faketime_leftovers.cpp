/*
 * Unlinks two /dev/shm names built from the process id; a missing one is ignored.
 */
#include "faketime_leftovers.h"

#include <unistd.h>

#include <string>

void RemoveFaketimeLeftovers(pid_t pid) {
    std::string id = std::to_string(static_cast<long>(pid));
    unlink(("/dev/shm/faketime_shm_" + id).c_str());
    unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
}
