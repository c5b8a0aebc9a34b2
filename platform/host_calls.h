// Every host system call the tool makes goes through this one table, so that the whole
// tool has one narrow seam onto Linux (and tests can put a failing call in its place).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct HostCalls {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Read)(int fd, void* buf, std::size_t count);
  ssize_t (*Write)(int fd, const void* buf, std::size_t count);
  off_t (*Seek)(int fd, off_t offset, int whence);
  int (*Fstat)(int fd, struct stat* st);
  int (*Close)(int fd);
};

extern HostCalls Host;
