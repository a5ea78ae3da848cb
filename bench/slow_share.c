/*
 * A folder as a network share shows it: every call into the file system
 * waits a fixed time before it is passed to the folder underneath, as a
 * round trip to a server would. Many calls may wait at once (the file
 * system runs many threads), as on a real share, so a program that keeps
 * several calls in flight gains what it would gain there.
 *
 * Usage: slow_share DELAY_MICROSECONDS FOLDER MOUNTPOINT [FUSE options]
 * e.g.   slow_share 200 /tmp/real /tmp/share -o max_threads=64
 * The mount is left with `fusermount3 -u MOUNTPOINT`.
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

static long delayNs;
static char backing[PATH_MAX];

/* The round trip. The timer slack is set to the least, or a sleep of
 * 200 us would last 250 us or more. */
static void roundTrip(void)
{
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += delayNs;
    while (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        until.tv_sec += 1;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
}

static int real(const char* path, char out[PATH_MAX])
{
    roundTrip();
    if (snprintf(out, PATH_MAX, "%s%s", backing, path) >= PATH_MAX)
        return -ENAMETOOLONG;
    return 0;
}

#define REAL(name)                                                                                                     \
    char name[PATH_MAX];                                                                                               \
    do {                                                                                                               \
        const int refused = real(path, name);                                                                          \
        if (refused)                                                                                                   \
            return refused;                                                                                            \
    } while (0)

static void* shareInit(struct fuse_conn_info* conn, struct fuse_config* cfg)
{
    /* The kernel sends reads ahead and releases in the background, no more
     * than max_background of them at once (12 unless told): a share's
     * client keeps far more requests in flight than that. */
    conn->max_background = 256;
    conn->congestion_threshold = 192;
    /* The paths are always those of the folder underneath: no numbers of the
     * kernel's to keep. */
    cfg->use_ino = 1;
    return NULL;
}

static int shareGetattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    if (fi) {
        roundTrip();
        return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    }
    REAL(p);
    return lstat(p, st) == 0 ? 0 : -errno;
}

static int shareAccess(const char* path, int mask)
{
    REAL(p);
    return access(p, mask) == 0 ? 0 : -errno;
}

static int shareReadlink(const char* path, char* buf, size_t size)
{
    REAL(p);
    const ssize_t n = readlink(p, buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

static int shareReaddir(const char* path, void* buf, fuse_fill_dir_t filler, off_t offset,
                        struct fuse_file_info* fi, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    REAL(p);
    DIR* dir = opendir(p);
    if (!dir)
        return -errno;
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)(DTTOIF(entry->d_type));
        if (filler(buf, entry->d_name, &st, 0, 0))
            break;
    }
    closedir(dir);
    return 0;
}

static int shareMkdir(const char* path, mode_t mode)
{
    REAL(p);
    return mkdir(p, mode) == 0 ? 0 : -errno;
}

static int shareUnlink(const char* path)
{
    REAL(p);
    return unlink(p) == 0 ? 0 : -errno;
}

static int shareRmdir(const char* path)
{
    REAL(p);
    return rmdir(p) == 0 ? 0 : -errno;
}

static int shareSymlink(const char* from, const char* path)
{
    REAL(p);
    return symlink(from, p) == 0 ? 0 : -errno;
}

static int shareRename(const char* path, const char* to, unsigned int flags)
{
    REAL(p);
    char q[PATH_MAX];
    if (snprintf(q, PATH_MAX, "%s%s", backing, to) >= PATH_MAX)
        return -ENAMETOOLONG;
    return renameat2(AT_FDCWD, p, AT_FDCWD, q, flags) == 0 ? 0 : -errno;
}

static int shareLink(const char* from, const char* path)
{
    REAL(p);
    char q[PATH_MAX];
    if (snprintf(q, PATH_MAX, "%s%s", backing, from) >= PATH_MAX)
        return -ENAMETOOLONG;
    return link(q, p) == 0 ? 0 : -errno;
}

static int shareChmod(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    (void)fi;
    REAL(p);
    return chmod(p, mode) == 0 ? 0 : -errno;
}

static int shareChown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi)
{
    (void)fi;
    REAL(p);
    return lchown(p, uid, gid) == 0 ? 0 : -errno;
}

static int shareTruncate(const char* path, off_t size, struct fuse_file_info* fi)
{
    if (fi) {
        roundTrip();
        return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    }
    REAL(p);
    return truncate(p, size) == 0 ? 0 : -errno;
}

static int shareUtimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi)
{
    if (fi) {
        roundTrip();
        return futimens((int)fi->fh, tv) == 0 ? 0 : -errno;
    }
    REAL(p);
    return utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int shareCreate(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    REAL(p);
    const int fd = open(p, fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int shareOpen(const char* path, struct fuse_file_info* fi)
{
    REAL(p);
    const int fd = open(p, fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int shareRead(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    roundTrip();
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int shareWrite(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    roundTrip();
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int shareStatfs(const char* path, struct statvfs* st)
{
    REAL(p);
    return statvfs(p, st) == 0 ? 0 : -errno;
}

static int shareFlush(const char* path, struct fuse_file_info* fi)
{
    (void)path;
    roundTrip();
    /* What close() reports: a dup of the descriptor closed. */
    const int copy = dup((int)fi->fh);
    if (copy < 0)
        return -errno;
    return close(copy) == 0 ? 0 : -errno;
}

static int shareRelease(const char* path, struct fuse_file_info* fi)
{
    (void)path;
    roundTrip();
    close((int)fi->fh);
    return 0;
}

static int shareFsync(const char* path, int datasync, struct fuse_file_info* fi)
{
    (void)path;
    roundTrip();
    const int r = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    return r == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .init = shareInit,
    .getattr = shareGetattr,
    .access = shareAccess,
    .readlink = shareReadlink,
    .readdir = shareReaddir,
    .mkdir = shareMkdir,
    .symlink = shareSymlink,
    .unlink = shareUnlink,
    .rmdir = shareRmdir,
    .rename = shareRename,
    .link = shareLink,
    .chmod = shareChmod,
    .chown = shareChown,
    .truncate = shareTruncate,
    .utimens = shareUtimens,
    .open = shareOpen,
    .create = shareCreate,
    .read = shareRead,
    .write = shareWrite,
    .statfs = shareStatfs,
    .flush = shareFlush,
    .release = shareRelease,
    .fsync = shareFsync,
};

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: slow_share DELAY_MICROSECONDS FOLDER MOUNTPOINT [FUSE options]\n");
        return 2;
    }
    char* end = NULL;
    const long micros = strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || micros < 0 || micros > 1000000) {
        fprintf(stderr, "slow_share: the delay must be a number of microseconds, 0 to 1000000\n");
        return 2;
    }
    delayNs = micros * 1000L;
    if (!realpath(argv[2], backing)) {
        perror(argv[2]);
        return 1;
    }
    /* Inherited by every thread the loop starts. */
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    /* fuse_main sees: program, mountpoint, options. */
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &operations, NULL);
}
