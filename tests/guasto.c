// SPDX-License-Identifier: MIT
/* Preloaded into a program (LD_PRELOAD), makes its reads of regular files
 * fail with EIO from byte MEDIA_GUASTO_DA of the file on, as a bad sector
 * would: a read that crosses that byte is cut short there, and reads from it
 * on fail. With MEDIA_GUASTO_INTERA set, a read that crosses it fails whole,
 * returning nothing of the bytes before it, as network and FUSE file systems
 * may. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

ssize_t read(int fd, void* buffer, size_t quanti) {
  const char* da = getenv("MEDIA_GUASTO_DA");
  struct stat stato;
  if (da != NULL && fstat(fd, &stato) == 0 && S_ISREG(stato.st_mode)) {
    const off_t guasto = (off_t)strtoll(da, NULL, 10);
    const off_t posizione = lseek(fd, 0, SEEK_CUR);
    const int intera = getenv("MEDIA_GUASTO_INTERA") != NULL;
    if (posizione >= guasto || (intera && (off_t)quanti > guasto - posizione)) {
      errno = EIO;
      return -1;
    }
    if ((off_t)quanti > guasto - posizione) {
      quanti = (size_t)(guasto - posizione);
    }
  }
  return syscall(SYS_read, fd, buffer, quanti);
}
