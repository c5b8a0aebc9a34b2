// errno to DOS error numbers, and which write errors are a full disk.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/errno_map.h"

namespace {
struct ErrorCase {
  int Err;
  HostOp Op;
  int Dos;
  friend std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
    return os << "errno " << c.Err << " op " << static_cast<int>(c.Op);
  }
};

class ErrnoTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrnoTable, MapsToTheDosNumber) {
  EXPECT_EQ(DosErrorFromErrno(GetParam().Err, GetParam().Op), GetParam().Dos)
      << "errno " << GetParam().Err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrnoTable,
    ::testing::Values(ErrorCase{ENOENT, HostOp::Other, 2}, ErrorCase{ENOTDIR, HostOp::Other, 3},
                      ErrorCase{ENAMETOOLONG, HostOp::Other, 3}, ErrorCase{ELOOP, HostOp::Other, 3},
                      ErrorCase{EMFILE, HostOp::Other, 4}, ErrorCase{ENFILE, HostOp::Other, 4},
                      ErrorCase{EACCES, HostOp::Other, 5}, ErrorCase{EPERM, HostOp::Other, 5},
                      ErrorCase{EISDIR, HostOp::Read, 5}, ErrorCase{ETXTBSY, HostOp::Other, 5},
                      ErrorCase{EBUSY, HostOp::Other, 5}, ErrorCase{EBADF, HostOp::Write, 6},
                      ErrorCase{EROFS, HostOp::Other, 150}, ErrorCase{ENXIO, HostOp::Other, 152},
                      ErrorCase{ENODEV, HostOp::Other, 152},
                      ErrorCase{ENOMEDIUM, HostOp::Read, 152}, ErrorCase{EIO, HostOp::Read, 161},
                      ErrorCase{EIO, HostOp::Write, 160}, ErrorCase{EIO, HostOp::Other, 162},
                      ErrorCase{EINVAL, HostOp::Other, 162}, ErrorCase{ESPIPE, HostOp::Other, 162},
                      ErrorCase{EOVERFLOW, HostOp::Read, 162}));

TEST(ShortWrite, FullDiskErrorsAreShortTransfers) {
  for (const int err : {ENOSPC, EDQUOT, EFBIG, EPIPE}) EXPECT_TRUE(IsShortWriteErrno(err)) << err;
  for (const int err : {EIO, EACCES, EBADF, EINVAL}) EXPECT_FALSE(IsShortWriteErrno(err)) << err;
}
}  // namespace
