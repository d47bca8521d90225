// io.cpp: file, path, socket and clock wrappers, and the registered blocking
// calls that closing a descriptor can interrupt.
#include "porting/io.h"

#include "porting/threads.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// ---- Registration as blocked ----------------------------------------------------

// Enters the calling thread (if it has a record) into the blocked-I/O list as
// blocked on fd; returns the record for leaveBlocked.
static QORThreadRecord* enterBlocked(int fd) {
    // A thread without a record gets nullptr here, and leaveBlocked accepts that, so callers pass
    // the result on unchecked.
    QORThreadRecord* self = QORthreadSelf();
    if (self == nullptr) return nullptr;
    // The descriptor is stored before the record joins the list, so a listed record already names
    // the fd it blocks on.
    self->blockedFd = fd;
    QORthreadBlockingIOEnter(self);
    return self;
}

// Ends the registration begun by enterBlocked. errno is carried across the leave call, so the
// caller of the wrapper still sees the error of its own read, send or poll.
static void leaveBlocked(QORThreadRecord* self) {
    if (self == nullptr) return;
    int saved = errno;
    QORthreadBlockingIOLeave(self);
    errno = saved;
}

// ---- Files ------------------------------------------------------------------

int QORioOpen(const char* path, int flags, int mode) {
    // open succeeds on a directory when the flags ask only for reading, so the kind of file has to
    // be checked afterwards through fstat.
    int fd = open(path, flags, mode);
    if (fd < 0) return -1;
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0) {
        err = errno;
    } else if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
    }
    // The error is kept in a local variable because close may change errno. It is put back after
    // the descriptor is released.
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

ssize_t QORioRead(int fd, void* buffer, size_t size) {
    QORThreadRecord* self = enterBlocked(fd);
    ssize_t n = read(fd, buffer, size);
    leaveBlocked(self);
    return n;
}

// The thread is not registered here, so the wake-up in QORioClose does not reach a thread waiting
// in this read through the blocked-I/O list.
ssize_t QORioReadRaw(int fd, void* buffer, size_t size) {
    return read(fd, buffer, size);
}

ssize_t QORioWriteRaw(int fd, const void* data, size_t size) {
    return write(fd, data, size);
}

int QORioCloseRaw(int fd) {
    return close(fd);
}

int QORioClose(int fd) {
    // The close comes before the wake-up: a thread woken while the descriptor was still open could
    // go straight back to waiting on it. The wake-up runs even if close fails, and errno is
    // restored so that it belongs to close.
    int rc = close(fd);
    int saved = errno;
    QORthreadWakeBlockedOn(fd);
    errno = saved;
    return rc;
}

int QORioDup2(int fd, int fd2) {
    int rc;
    do {
        rc = dup2(fd, fd2);
    } while (rc < 0 && errno == EINTR);
    int saved = errno;
    // The threads to wake are those waiting on fd2, the number whose file was replaced; fd itself
    // stays open and unchanged.
    QORthreadWakeBlockedOn(fd2);
    errno = saved;
    return rc;
}

// Turns every request into an absolute position first, so the range can be checked before the file
// position moves. With SEEK_END, a file of 100 bytes and offset -30, the base is 100 and the
// target 70; offset -101 gives -1 and is refused.
int64_t QORioSeek(int fd, int64_t offset, int whence) {
    int64_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR: {
        // A seek by 0 from the current position only reports it. It fails on descriptors that
        // cannot seek, such as pipes, and errno from lseek is passed on.
        off_t cur = lseek(fd, 0, SEEK_CUR);
        if (cur < 0) return -1;
        base = (int64_t)cur;
        break;
    }
    case SEEK_END: {
        struct stat st;
        if (fstat(fd, &st) != 0) return -1;
        base = (int64_t)st.st_size;
        break;
    }
    default:
        errno = EINVAL;
        return -1;
    }
    int64_t target;
    // The overflow test must come first, since target holds a wrapped value when the 64-bit sum
    // does not fit. The upper limit itself is accepted.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > QOR_IO_MAX_POSITION) {
        errno = EINVAL;
        return -1;
    }
    return (int64_t)lseek(fd, (off_t)target, SEEK_SET);
}

int QORioSetLength(int fd, int64_t length) {
    if (length < 0 || length > QOR_IO_MAX_POSITION) {
        errno = EINVAL;
        return -1;
    }
    return ftruncate(fd, (off_t)length);
}

int QORioSync(int fd) {
    return fsync(fd);
}

int QORioFileSize(int fd, int64_t* size) {
    struct stat st;
    int rc = fstat(fd, &st);
    // On failure the caller's *size keeps its old value.
    if (rc == 0) *size = (int64_t)st.st_size;
    return rc;
}

int QORioFileType(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode)) return 1;
    return 2;
}

int QORioAvailable(int fd, int64_t* count) {
    struct stat st;
    // A descriptor of one of these kinds whose FIONREAD fails is not given up yet: it falls
    // through to the seek method below, as does one whose fstat failed.
    if (fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        int n = 0;
        if (ioctl(fd, FIONREAD, &n) >= 0) {
            *count = n;
            return 1;
        }
    }
    // Measures by seeking to the end and then back to the remembered position. At position 40 of a
    // 100-byte file the count is 60. If any of the three seeks fails, the result is 0 and *count
    // is not written.
    off_t cur = lseek(fd, 0, SEEK_CUR);
    if (cur < 0) return 0;
    off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) return 0;
    if (lseek(fd, cur, SEEK_SET) < 0) return 0;
    *count = (int64_t)end - (int64_t)cur;
    return 1;
}

const char* QORioNativePath(const char* path) {
    return path;
}

const char* QORioLastErrorString(void) {
    return strerror(errno);
}

int QORioGetLastErrorString(char* buffer, size_t size) {
    // errno is read before anything else, because strerror may change it. The size test also keeps
    // size - 1 below from wrapping round at 0.
    int err = errno;
    if (err == 0 || size == 0) return 0;
    const char* text = strerror(err);
    size_t n = strlen(text);
    if (n > size - 1) n = size - 1;
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    return (int)n;
}

// ---- Paths ------------------------------------------------------------------

int QORpathCollapseDots(char* path) {
    // Remembered now, because the splitting loop overwrites the leading "/" with a NUL.
    int absolute = path[0] == '/';
    size_t count = 0;
    int hasDots = 0;
    // Count the components and look for "." and "..".
    for (const char* p = path; *p != '\0';) {
        while (*p == '/') p++;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && *p != '/') p++;
        size_t len = (size_t)(p - start);
        // Only the exact names "." and ".." count; names such as ".a" or "..." are ordinary
        // components.
        if ((len == 1 && start[0] == '.') || (len == 2 && start[0] == '.' && start[1] == '.')) hasDots = 1;
        count++;
    }
    // Such a path is left exactly as it is, so "a//b" keeps its double slash and a lone ".."
    // stays. Only a rewritten path loses repeated and trailing slashes.
    if (count <= 1 || !hasDots) return 0;

    char** parts = (char**)malloc(count * sizeof(char*));
    if (parts == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    // Split in place, then keep the components that survive.
    size_t kept = 0;
    for (char* p = path; *p != '\0';) {
        while (*p == '/') *p++ = '\0';
        if (*p == '\0') break;
        char* start = p;
        while (*p != '\0' && *p != '/') p++;
        if (*p == '/') *p++ = '\0';
        if (strcmp(start, ".") == 0) continue;
        // A ".." removes the last kept component unless there is none or it is itself a kept "..".
        // For "a/../../b", the first ".." removes "a", the second is kept, and the result is
        // "../b".
        if (strcmp(start, "..") == 0 && kept > 0 && strcmp(parts[kept - 1], "..") != 0) {
            kept--;
            continue;
        }
        parts[kept++] = start;
    }
    // Join again; each component lies at or after its place in the result,
    // so copying forward with memmove never overwrites a later component.
    char* out = path;
    if (absolute) *out++ = '/';
    for (size_t i = 0; i < kept; i++) {
        size_t len = strlen(parts[i]);
        if (i > 0) *out++ = '/';
        // Source and target may overlap, for instance when a short "." was dropped just before a
        // long name, so memcpy would not do.
        memmove(out, parts[i], len);
        out += len;
    }
    *out = '\0';
    free(parts);
    return 0;
}

int QORpathCanonicalize(const char* path, char* out, size_t size) {
    // realpath writes into out without being told its size, so a small buffer has to be refused
    // before the call.
    if (size < QOR_PATH_MAX) {
        errno = EINVAL;
        return -1;
    }
    size_t length = strlen(path);
    if (length > QOR_PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (realpath(path, out) != nullptr) return QORpathCollapseDots(out);

    char copy[QOR_PATH_MAX + 1];
    memcpy(copy, path, length + 1);
    char resolved[PATH_MAX];
    // Try ever shorter prefixes, cutting at each "/" from the end.
    for (size_t cut = length; cut-- > 0;) {
        if (copy[cut] != '/') continue;
        copy[cut] = '\0';
        // Cutting at the leading "/" leaves an empty string, which realpath would reject, so the
        // root is named explicitly.
        const char* prefix = cut == 0 ? "/" : copy;
        char* got = realpath(prefix, resolved);
        copy[cut] = '/';
        if (got == nullptr) {
            // These errors mean that this prefix cannot be resolved, and a shorter one may still
            // be. Any other failure, such as a loop of symbolic links, ends the search with errno
            // from realpath.
            if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) continue;
            return -1;
        }
        const char* rest = path + cut + 1;
        size_t resolvedLen = strlen(resolved);
        // No separator is added when the resolved prefix is the root, which already ends in "/",
        // or when nothing follows. Thus "/new" gives "/" plus "new", not "//new".
        int needSlash = *rest != '\0' && (resolvedLen == 0 || resolved[resolvedLen - 1] != '/');
        size_t total = resolvedLen + (size_t)needSlash + strlen(rest);
        if (total + 1 > size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        memcpy(out, resolved, resolvedLen);
        if (needSlash) out[resolvedLen] = '/';
        strcpy(out + resolvedLen + needSlash, rest);
        // The appended rest has not been through realpath and may still hold dots. If only "/tmp"
        // exists, "/tmp/new/../f" is joined as "/tmp" and "new/../f", and collapses to "/tmp/f".
        return QORpathCollapseDots(out);
    }
    memcpy(out, path, length + 1);
    return QORpathCollapseDots(out);
}

// ---- Sockets ------------------------------------------------------------------

int QORnetInit(void) {
    return 1;
}

int QORnetSocket(int family, int type, int protocol) {
    return socket(family, type, protocol);
}

int QORnetBind(int fd, const struct sockaddr* address, socklen_t length) {
    return bind(fd, address, length);
}

int QORnetListen(int fd, int backlog) {
    return listen(fd, backlog);
}

int QORnetShutdown(int fd, int how) {
    return shutdown(fd, how);
}

int QORnetGetSockName(int fd, struct sockaddr* address, socklen_t* length) {
    return getsockname(fd, address, length);
}

int QORnetGetSockOpt(int fd, int level, int option, void* value, socklen_t* length) {
    return getsockopt(fd, level, option, value, length);
}

int QORnetSetSockOpt(int fd, int level, int option, const void* value, socklen_t length) {
    return setsockopt(fd, level, option, value, length);
}

int QORnetGetHostName(char* buffer, size_t size) {
    return gethostname(buffer, size);
}

struct protoent* QORnetGetProtoByName(const char* name) {
    return getprotobyname(name);
}

ssize_t QORnetSendRaw(int fd, const void* data, size_t size, int flags) {
    return send(fd, data, size, flags);
}

ssize_t QORnetRecvRaw(int fd, void* data, size_t size, int flags) {
    return recv(fd, data, size, flags);
}

ssize_t QORnetSendToRaw(int fd, const void* data, size_t size, int flags,
                        const struct sockaddr* address, socklen_t length) {
    return sendto(fd, data, size, flags, address, length);
}

ssize_t QORnetRecvFromRaw(int fd, void* data, size_t size, int flags,
                          struct sockaddr* address, socklen_t* length) {
    return recvfrom(fd, data, size, flags, address, length);
}

int QORnetAcceptRaw(int fd, struct sockaddr* address, socklen_t* length) {
    return accept(fd, address, length);
}

int QORnetConnectRaw(int fd, const struct sockaddr* address, socklen_t length) {
    return connect(fd, address, length);
}

int QORnetTimeoutRaw(int fd, int ms) {
    // The unsigned cast turns a negative fd into a huge number, so one comparison covers both
    // ends. FD_SET on a number past FD_SETSIZE would write outside the set.
    if ((unsigned)fd >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval timeout;
    // 2500 ms becomes 2 s and 500000 µs, which keeps the microsecond part below one second.
    timeout.tv_sec = ms / 1000;
    timeout.tv_usec = (ms % 1000) * 1000;
    // select takes the highest descriptor plus one. It returns 0 when the time runs out with
    // nothing to read.
    return select(fd + 1, &readable, nullptr, nullptr, &timeout);
}

ssize_t QORnetSend(int fd, const void* data, size_t size, int flags) {
    QORThreadRecord* self = enterBlocked(fd);
    ssize_t n = send(fd, data, size, flags);
    leaveBlocked(self);
    return n;
}

ssize_t QORnetRecv(int fd, void* data, size_t size, int flags) {
    QORThreadRecord* self = enterBlocked(fd);
    ssize_t n = recv(fd, data, size, flags);
    leaveBlocked(self);
    return n;
}

ssize_t QORnetSendTo(int fd, const void* data, size_t size, int flags,
                     const struct sockaddr* address, socklen_t length) {
    QORThreadRecord* self = enterBlocked(fd);
    ssize_t n = sendto(fd, data, size, flags, address, length);
    leaveBlocked(self);
    return n;
}

ssize_t QORnetRecvFrom(int fd, void* data, size_t size, int flags,
                       struct sockaddr* address, socklen_t* length) {
    QORThreadRecord* self = enterBlocked(fd);
    ssize_t n = recvfrom(fd, data, size, flags, address, length);
    leaveBlocked(self);
    return n;
}

int QORnetAccept(int fd, struct sockaddr* address, socklen_t* length) {
    // The record names the listening descriptor, so closing that one wakes the waiting thread.
    QORThreadRecord* self = enterBlocked(fd);
    int rc = accept(fd, address, length);
    leaveBlocked(self);
    return rc;
}

int QORnetConnect(int fd, const struct sockaddr* address, socklen_t length) {
    QORThreadRecord* self = enterBlocked(fd);
    int rc = connect(fd, address, length);
    leaveBlocked(self);
    return rc;
}

int QORnetTimeout(int fd, int ms) {
    QORThreadRecord* self = enterBlocked(fd);
    int rc = QORnetTimeoutRaw(fd, ms);
    leaveBlocked(self);
    return rc;
}

int QORnetPoll(struct pollfd* fds, nfds_t count, int timeout) {
    // A record holds a single descriptor, so closing one of the others in the array does not wake
    // the thread through this registration. With count 0 the array is not read and poll is a plain
    // wait.
    QORThreadRecord* self = count > 0 ? enterBlocked(fds[0].fd) : nullptr;
    int rc = poll(fds, count, timeout);
    leaveBlocked(self);
    return rc;
}

int QORnetAvailable(int fd, int* count) {
    if (fd < 0) return 0;
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) < 0) return 0;
    *count = n;
    return 1;
}

int QORnetSocketClose(int fd) {
    // Goes through the registered close, so threads blocked in QORnetRecv, QORnetAccept and the
    // like on this socket are woken.
    return QORioClose(fd);
}

// ---- Time ---------------------------------------------------------------------

int64_t QORtimeMillis(void) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Seconds are widened to 64 bits before multiplying, so the product cannot overflow a narrower
    // time type. The rest is cut, not rounded: 12 s and 345678 µs give 12345. This is wall-clock
    // time and can jump when the system clock is set.
    return (int64_t)now.tv_sec * 1000 + (int64_t)now.tv_usec / 1000;
}
