# Copies a text file with DOS line ends (CR LF), for the DOS release archive.
#   cmake -DFROM=README.md -DTO=README.TXT -P crlf-copy.cmake
file(READ ${FROM} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TO} "${text}")
