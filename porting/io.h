// io.h: prefixes QORio, QORpath, QORnet, QORtime. The porting layer's file,
// socket and clock operations.
//
// Thin wrappers over the platform calls: unless a comment says otherwise a
// wrapper returns the platform call's result unchanged (-1 with errno on
// failure). The registered forms (QORioRead, QORnetPoll and the blocking
// socket calls) enter the calling thread's record into the blocked-I/O list
// around the call (porting/threads.h), so that QORioClose or QORioDup2 of the
// descriptor wakes the thread: the call then fails (closed descriptor) or
// continues on the replacing file (dup2). A thread without a record makes the
// plain call. File positions and lengths are limited to 0..0x7FFFFFFF.
#pragma once

#include "base/base.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <netdb.h>
#include <cstddef>
#include <cstdint>

// ---- Constants --------------------------------------------------------------

// Longest path the path functions accept, and the smallest output buffer
// QORpathCanonicalize takes.
#define QOR_PATH_MAX 4096

// Largest file position or length the layer seeks to or sets.
#define QOR_IO_MAX_POSITION ((int64_t)0x7FFFFFFF)

// ---- Files ------------------------------------------------------------------

// open(path, flags, mode), refusing directories: -1 (errno EISDIR) and no
// descriptor left open when the path is a directory or fstat fails.
[[nodiscard]] int QORioOpen(const char* path, int flags, int mode);
// read, registered as blocked on fd.
ssize_t QORioRead(int fd, void* buffer, size_t size);
ssize_t QORioReadRaw(int fd, void* buffer, size_t size);
ssize_t QORioWriteRaw(int fd, const void* data, size_t size);
int QORioCloseRaw(int fd);
// Closes fd, then wakes the threads blocked in I/O on it.
int QORioClose(int fd);
// dup2(fd, fd2) retried on EINTR, then wakes the threads blocked on fd2.
int QORioDup2(int fd, int fd2);
// Seeks to the position that offset and whence give. A resulting position
// outside 0..0x7FFFFFFF is refused with -1 (errno EINVAL) and the file
// position unchanged. Returns the new position or -1.
[[nodiscard]] int64_t QORioSeek(int fd, int64_t offset, int whence);
// ftruncate(fd, length); -1 (errno EINVAL) without calling the OS for a
// length outside 0..0x7FFFFFFF.
int QORioSetLength(int fd, int64_t length);
int QORioSync(int fd);
// fstat's result; stores st_size in *size on success.
int QORioFileSize(int fd, int64_t* size);
// -1 when stat fails, 0 regular file, 1 directory, 2 anything else (stat
// follows symbolic links).
[[nodiscard]] int QORioFileType(const char* path);
// Bytes that can be read from fd without blocking (FIONREAD for devices,
// FIFOs and sockets; end minus position for files). Returns 1 with *count
// set, or 0.
[[nodiscard]] int QORioAvailable(int fd, int64_t* count);
// The platform form of a path: the path itself.
const char* QORioNativePath(const char* path);
// strerror(errno).
const char* QORioLastErrorString(void);
// Copies strerror(errno) into buffer (cut to size - 1 characters and
// terminated); returns the length copied, 0 when errno is 0 or size is 0.
int QORioGetLastErrorString(char* buffer, size_t size);

// ---- Paths ------------------------------------------------------------------

// Writes the canonical form of path into out (size at least QOR_PATH_MAX):
// symbolic links, "." and ".." resolved as far as the path exists, the rest
// appended and collapsed. Returns 0, or -1 with errno (EINVAL small buffer,
// ENAMETOOLONG, or the failure of realpath).
[[nodiscard]] int QORpathCanonicalize(const char* path, char* out, size_t size);
// Drops "." components and each ".." with the component before it, in place
// (a leading "/" is kept; a ".." with nothing before it stays). Returns 0, or
// -1 with errno ENOMEM.
[[nodiscard]] int QORpathCollapseDots(char* path);

// ---- Sockets ------------------------------------------------------------------

int QORnetInit(void);
int QORnetSocket(int family, int type, int protocol);
int QORnetBind(int fd, const struct sockaddr* address, socklen_t length);
int QORnetListen(int fd, int backlog);
int QORnetShutdown(int fd, int how);
int QORnetGetSockName(int fd, struct sockaddr* address, socklen_t* length);
int QORnetGetSockOpt(int fd, int level, int option, void* value, socklen_t* length);
int QORnetSetSockOpt(int fd, int level, int option, const void* value, socklen_t length);
int QORnetGetHostName(char* buffer, size_t size);
// getprotobyname(name): a static entry or null.
struct protoent* QORnetGetProtoByName(const char* name);
ssize_t QORnetSendRaw(int fd, const void* data, size_t size, int flags);
ssize_t QORnetRecvRaw(int fd, void* data, size_t size, int flags);
ssize_t QORnetSendToRaw(int fd, const void* data, size_t size, int flags,
                        const struct sockaddr* address, socklen_t length);
ssize_t QORnetRecvFromRaw(int fd, void* data, size_t size, int flags,
                          struct sockaddr* address, socklen_t* length);
int QORnetAcceptRaw(int fd, struct sockaddr* address, socklen_t* length);
int QORnetConnectRaw(int fd, const struct sockaddr* address, socklen_t length);
// select for reading on fd alone, for ms milliseconds: select's result; -1
// (errno EBADF) without calling select for a descriptor outside 0..1023.
int QORnetTimeoutRaw(int fd, int ms);

// The registered forms of the calls above: blocked on fd around the call.
ssize_t QORnetSend(int fd, const void* data, size_t size, int flags);
ssize_t QORnetRecv(int fd, void* data, size_t size, int flags);
ssize_t QORnetSendTo(int fd, const void* data, size_t size, int flags,
                     const struct sockaddr* address, socklen_t length);
ssize_t QORnetRecvFrom(int fd, void* data, size_t size, int flags,
                       struct sockaddr* address, socklen_t* length);
int QORnetAccept(int fd, struct sockaddr* address, socklen_t* length);
int QORnetConnect(int fd, const struct sockaddr* address, socklen_t length);
int QORnetTimeout(int fd, int ms);
// poll, registered as blocked on the first descriptor.
int QORnetPoll(struct pollfd* fds, nfds_t count, int timeout);

// 1 with *count set when fd >= 0 and FIONREAD succeeds, else 0.
int QORnetAvailable(int fd, int* count);
// QORioClose(fd).
int QORnetSocketClose(int fd);

// ---- Time ---------------------------------------------------------------------

// Milliseconds since the epoch (gettimeofday).
int64_t QORtimeMillis(void);
