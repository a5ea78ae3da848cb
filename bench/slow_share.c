/*
 * A folder as a network share shows it: every call into the file system is
 * answered a fixed time after it arrived, as over a round trip to a server.
 * The call is done at once and its answer waits in a queue until it is
 * due; the waiting costs no thread of its own and next to no processor, as
 * on a real share, where the client waits and the server works elsewhere.
 * Many calls may wait at once, lookups in one folder too, so a program
 * that keeps several calls in flight gains what it would gain there.
 *
 * Usage: slow_share DELAY_MICROSECONDS FOLDER MOUNTPOINT [FUSE options]
 * e.g.   slow_share 200 /tmp/real /tmp/share -o max_threads=8,clone_fd
 * The mount is left with `fusermount3 -u MOUNTPOINT`.
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE

#include <fuse_lowlevel.h>
#include <linux/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

/* ---- The folder underneath, one node per file the kernel knows ------- */

/* A file the kernel holds a number for: an O_PATH descriptor of it and how
 * many lookups the kernel has not yet forgotten. Nodes are found again by
 * device and inode, so a file reached by two names is one node. */
struct node {
    struct node* next;
    int fd;
    dev_t dev;
    ino_t ino;
    uint64_t lookups;
};

enum { BUCKETS = 1 << 16 };
static struct node* buckets[BUCKETS];
static pthread_mutex_t nodesLock = PTHREAD_MUTEX_INITIALIZER;
static struct node root;

static size_t bucketOf(dev_t dev, ino_t ino)
{
    return (size_t)((ino * 0x9E3779B97F4A7C15ULL) ^ dev) & (BUCKETS - 1);
}

static struct node* nodeOf(fuse_ino_t ino)
{
    return ino == FUSE_ROOT_ID ? &root : (struct node*)(uintptr_t)ino;
}

static fuse_ino_t numberOf(struct node* n)
{
    return n == &root ? FUSE_ROOT_ID : (fuse_ino_t)(uintptr_t)n;
}

/* "/proc/self/fd/N": an O_PATH descriptor opened again with other flags. */
static void procPath(int fd, char out[64])
{
    snprintf(out, 64, "/proc/self/fd/%d", fd);
}

/* ---- Answers, sent when due ------------------------------------------ */

enum kind { ERROR, ENTRY, CREATE, ATTR, OPEN, BUFFER, LINK, WRITTEN, STATFS };

struct answer {
    struct answer* next;
    struct timespec due;
    fuse_req_t req;
    enum kind kind;
    int error;
    struct fuse_entry_param entry;
    struct stat attr;
    struct fuse_file_info fi;
    char* buffer;
    size_t size;
    struct statvfs vfs;
};

static long delayNs;
static struct answer* first;
static struct answer* last;
static pthread_mutex_t queueLock = PTHREAD_MUTEX_INITIALIZER;

static void sendNow(struct answer* a)
{
    switch (a->kind) {
    case ERROR:
        fuse_reply_err(a->req, a->error);
        break;
    case ENTRY:
        fuse_reply_entry(a->req, &a->entry);
        break;
    case CREATE:
        fuse_reply_create(a->req, &a->entry, &a->fi);
        break;
    case ATTR:
        fuse_reply_attr(a->req, &a->attr, 1.0);
        break;
    case OPEN:
        fuse_reply_open(a->req, &a->fi);
        break;
    case BUFFER:
        fuse_reply_buf(a->req, a->buffer, a->size);
        break;
    case LINK:
        fuse_reply_readlink(a->req, a->buffer);
        break;
    case WRITTEN:
        fuse_reply_write(a->req, a->size);
        break;
    case STATFS:
        fuse_reply_statfs(a->req, &a->vfs);
        break;
    }
    free(a->buffer);
    free(a);
}

static struct answer* answerTo(fuse_req_t req)
{
    struct answer* a = calloc(1, sizeof *a);
    if (!a) {
        fuse_reply_err(req, ENOMEM);
        return NULL;
    }
    a->req = req;
    clock_gettime(CLOCK_MONOTONIC, &a->due);
    a->due.tv_nsec += delayNs;
    while (a->due.tv_nsec >= 1000000000L) {
        a->due.tv_nsec -= 1000000000L;
        a->due.tv_sec += 1;
    }
    return a;
}

/* Every answer is due the same time after its call arrived, so the queue
 * is in the order they fall due. The worker that posts to a queue no one
 * is sending sends it, each answer when due, before it takes another call:
 * no thread has to be woken for an answer, and while it waits the other
 * workers take the calls that keep coming (the loop starts more as they
 * are needed). */
static int sending;

static void post(struct answer* a)
{
    if (delayNs == 0) {
        sendNow(a);
        return;
    }
    a->next = NULL;
    pthread_mutex_lock(&queueLock);
    if (last)
        last->next = a;
    else
        first = a;
    last = a;
    if (sending) {
        pthread_mutex_unlock(&queueLock);
        return;
    }
    sending = 1;
    while ((a = first)) {
        first = a->next;
        if (!first)
            last = NULL;
        pthread_mutex_unlock(&queueLock);
        /* Answers fall due every few microseconds when many calls are in
         * flight: a sleep only for one not yet due. */
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec < a->due.tv_sec || (now.tv_sec == a->due.tv_sec && now.tv_nsec < a->due.tv_nsec)) {
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &a->due, NULL) == EINTR) {
            }
        }
        sendNow(a);
        pthread_mutex_lock(&queueLock);
    }
    sending = 0;
    pthread_mutex_unlock(&queueLock);
}

/* Posts the answer: of `kind` when the call succeeded (an error of 0),
 * else the error. */
static void answerAs(struct answer* a, enum kind kind, int error)
{
    a->kind = error ? ERROR : kind;
    a->error = error;
    post(a);
}

/* The answer of a call that failed with errno (or succeeded, with 0). */
static void answerError(fuse_req_t req, int error)
{
    struct answer* a = answerTo(req);
    if (a)
        answerAs(a, ERROR, error);
}

/* ---- The device, with one amendment --------------------------------- */

/* On a network share lookups in one folder run side by side. The kernel
 * serialises them per folder unless the file system says it can take them
 * in parallel, and this libfuse drops that word from its answer to the
 * kernel's first call however the file system asks for it; so the answer
 * is amended on its way out. */
static _Atomic uint64_t initCall = UINT64_MAX;

static ssize_t deviceRead(int fd, void* buf, size_t length, void* userdata)
{
    (void)userdata;
    const ssize_t n = read(fd, buf, length);
    if (n >= (ssize_t)sizeof(struct fuse_in_header)) {
        const struct fuse_in_header* in = buf;
        if (in->opcode == FUSE_INIT)
            initCall = in->unique;
    }
    return n;
}

static ssize_t deviceWritev(int fd, struct iovec* iov, int count, void* userdata)
{
    (void)userdata;
    if (count >= 2 && iov[0].iov_len >= sizeof(struct fuse_out_header)
        && iov[1].iov_len >= offsetof(struct fuse_init_out, flags) + sizeof(uint32_t)) {
        const struct fuse_out_header* out = iov[0].iov_base;
        if (out->unique == initCall && out->error == 0)
            ((struct fuse_init_out*)iov[1].iov_base)->flags |= FUSE_PARALLEL_DIROPS;
    }
    return writev(fd, iov, count);
}

static const struct fuse_custom_io device = {
    .writev = deviceWritev,
    .read = deviceRead,
};

/* ---- Calls ----------------------------------------------------------- */

/* The entry of NAME in PARENT, counted as one lookup of the kernel's. */
static int findEntry(struct node* parent, const char* name, struct fuse_entry_param* e)
{
    memset(e, 0, sizeof *e);
    const int fd = openat(parent->fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (fstatat(fd, "", &e->attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    const size_t b = bucketOf(e->attr.st_dev, e->attr.st_ino);
    pthread_mutex_lock(&nodesLock);
    struct node* n = buckets[b];
    while (n && (n->dev != e->attr.st_dev || n->ino != e->attr.st_ino))
        n = n->next;
    if (n) {
        ++n->lookups;
        pthread_mutex_unlock(&nodesLock);
        close(fd);
    } else {
        n = calloc(1, sizeof *n);
        if (!n) {
            pthread_mutex_unlock(&nodesLock);
            close(fd);
            return ENOMEM;
        }
        n->fd = fd;
        n->dev = e->attr.st_dev;
        n->ino = e->attr.st_ino;
        n->lookups = 1;
        n->next = buckets[b];
        buckets[b] = n;
        pthread_mutex_unlock(&nodesLock);
    }
    e->ino = numberOf(n);
    e->attr_timeout = 1.0;
    e->entry_timeout = 1.0;
    return 0;
}

static void answerEntry(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    answerAs(a, ENTRY, findEntry(nodeOf(parent), name, &a->entry));
}

static void forgetOne(fuse_ino_t ino, uint64_t count)
{
    struct node* n = nodeOf(ino);
    if (n == &root)
        return;
    pthread_mutex_lock(&nodesLock);
    n->lookups -= count < n->lookups ? count : n->lookups;
    if (n->lookups == 0) {
        struct node** at = &buckets[bucketOf(n->dev, n->ino)];
        while (*at != n)
            at = &(*at)->next;
        *at = n->next;
        pthread_mutex_unlock(&nodesLock);
        close(n->fd);
        free(n);
        return;
    }
    pthread_mutex_unlock(&nodesLock);
}

static void shareInit(void* userdata, struct fuse_conn_info* conn)
{
    (void)userdata;
    /* The kernel sends reads ahead and releases in the background, no more
     * than max_background of them at once (12 unless told): a share's
     * client keeps far more requests in flight than that. */
    conn->max_background = 256;
    conn->congestion_threshold = 192;
}

static void shareLookup(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    answerEntry(req, parent, name);
}

/* Forgetting is not a call the kernel waits for. */
static void shareForget(fuse_req_t req, fuse_ino_t ino, uint64_t nlookup)
{
    forgetOne(ino, nlookup);
    fuse_reply_none(req);
}

static void shareForgetMulti(fuse_req_t req, size_t count, struct fuse_forget_data* forgets)
{
    for (size_t i = 0; i < count; ++i)
        forgetOne(forgets[i].ino, forgets[i].nlookup);
    fuse_reply_none(req);
}

static void answerAttr(struct answer* a, fuse_ino_t ino, struct fuse_file_info* fi)
{
    const int r = fi ? fstat((int)fi->fh, &a->attr)
                     : fstatat(nodeOf(ino)->fd, "", &a->attr, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    answerAs(a, ATTR, r == 0 ? 0 : errno);
}

static void shareGetattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    struct answer* a = answerTo(req);
    if (a)
        answerAttr(a, ino, fi);
}

static void shareSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int set, struct fuse_file_info* fi)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    struct node* n = nodeOf(ino);
    char path[64];
    procPath(n->fd, path);
    int r = 0;
    if (r == 0 && (set & FUSE_SET_ATTR_MODE))
        r = fi ? fchmod((int)fi->fh, attr->st_mode) : chmod(path, attr->st_mode);
    if (r == 0 && (set & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))) {
        const uid_t uid = (set & FUSE_SET_ATTR_UID) ? attr->st_uid : (uid_t)-1;
        const gid_t gid = (set & FUSE_SET_ATTR_GID) ? attr->st_gid : (gid_t)-1;
        r = fchownat(n->fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
    }
    if (r == 0 && (set & FUSE_SET_ATTR_SIZE))
        r = fi ? ftruncate((int)fi->fh, attr->st_size) : truncate(path, attr->st_size);
    if (r == 0 && (set & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
        struct timespec tv[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
        if (set & FUSE_SET_ATTR_ATIME_NOW)
            tv[0].tv_nsec = UTIME_NOW;
        else if (set & FUSE_SET_ATTR_ATIME)
            tv[0] = attr->st_atim;
        if (set & FUSE_SET_ATTR_MTIME_NOW)
            tv[1].tv_nsec = UTIME_NOW;
        else if (set & FUSE_SET_ATTR_MTIME)
            tv[1] = attr->st_mtim;
        r = fi ? futimens((int)fi->fh, tv) : utimensat(AT_FDCWD, path, tv, 0);
    }
    if (r != 0)
        answerAs(a, ATTR, errno);
    else
        answerAttr(a, ino, fi);
}

static void shareReadlink(fuse_req_t req, fuse_ino_t ino)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    /* A failed malloc leaves ENOMEM in errno. */
    a->buffer = malloc(PATH_MAX + 1);
    const ssize_t n = a->buffer ? readlinkat(nodeOf(ino)->fd, "", a->buffer, PATH_MAX) : -1;
    if (n >= 0)
        a->buffer[n] = '\0';
    answerAs(a, LINK, n < 0 ? errno : 0);
}

/* Calls that make or remove a name: done in the parent's folder, the new
 * name's entry answered. */
static void shareMkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode)
{
    if (mkdirat(nodeOf(parent)->fd, name, mode) != 0)
        answerError(req, errno);
    else
        answerEntry(req, parent, name);
}

static void shareSymlink(fuse_req_t req, const char* link, fuse_ino_t parent, const char* name)
{
    if (symlinkat(link, nodeOf(parent)->fd, name) != 0)
        answerError(req, errno);
    else
        answerEntry(req, parent, name);
}

static void shareLink(fuse_req_t req, fuse_ino_t ino, fuse_ino_t parent, const char* name)
{
    char path[64];
    procPath(nodeOf(ino)->fd, path);
    if (linkat(AT_FDCWD, path, nodeOf(parent)->fd, name, AT_SYMLINK_FOLLOW) != 0)
        answerError(req, errno);
    else
        answerEntry(req, parent, name);
}

static void shareUnlink(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    answerError(req, unlinkat(nodeOf(parent)->fd, name, 0) == 0 ? 0 : errno);
}

static void shareRmdir(fuse_req_t req, fuse_ino_t parent, const char* name)
{
    answerError(req, unlinkat(nodeOf(parent)->fd, name, AT_REMOVEDIR) == 0 ? 0 : errno);
}

static void shareRename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newparent,
                        const char* newname, unsigned int flags)
{
    const int r = renameat2(nodeOf(parent)->fd, name, nodeOf(newparent)->fd, newname, flags);
    answerError(req, r == 0 ? 0 : errno);
}

static void shareOpen(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    char path[64];
    procPath(nodeOf(ino)->fd, path);
    const int fd = open(path, (fi->flags & ~O_NOFOLLOW) | O_CLOEXEC);
    a->fi = *fi;
    a->fi.fh = (uint64_t)fd;
    answerAs(a, OPEN, fd < 0 ? errno : 0);
}

static void shareCreate(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, struct fuse_file_info* fi)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    const int fd = openat(nodeOf(parent)->fd, name, (fi->flags | O_CREAT) & ~O_NOFOLLOW, mode);
    const int error = fd < 0 ? errno : findEntry(nodeOf(parent), name, &a->entry);
    if (error && fd >= 0)
        close(fd);
    a->fi = *fi;
    a->fi.fh = (uint64_t)fd;
    answerAs(a, CREATE, error);
}

static void shareRead(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)ino;
    struct answer* a = answerTo(req);
    if (!a)
        return;
    /* A failed malloc leaves ENOMEM in errno. */
    a->buffer = malloc(size ? size : 1);
    const ssize_t n = a->buffer ? pread((int)fi->fh, a->buffer, size, offset) : -1;
    a->size = n < 0 ? 0 : (size_t)n;
    answerAs(a, BUFFER, n < 0 ? errno : 0);
}

static void shareWrite(fuse_req_t req, fuse_ino_t ino, const char* buf, size_t size, off_t offset,
                       struct fuse_file_info* fi)
{
    (void)ino;
    struct answer* a = answerTo(req);
    if (!a)
        return;
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    a->size = n < 0 ? 0 : (size_t)n;
    answerAs(a, WRITTEN, n < 0 ? errno : 0);
}

static void shareFlush(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    /* What close() reports: a dup of the descriptor closed. */
    const int copy = dup((int)fi->fh);
    answerError(req, copy >= 0 && close(copy) == 0 ? 0 : errno);
}

static void shareRelease(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    close((int)fi->fh);
    answerError(req, 0);
}

static void shareFsync(fuse_req_t req, fuse_ino_t ino, int datasync, struct fuse_file_info* fi)
{
    (void)ino;
    const int r = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    answerError(req, r == 0 ? 0 : errno);
}

/* An open folder: where the reading stands, and an entry read but not yet
 * given, as it did not fit the kernel's buffer. */
struct folder {
    DIR* dir;
    off_t offset;
    struct dirent* entry;
};

static void shareOpendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    struct folder* d = calloc(1, sizeof *d);
    const int fd = d ? openat(nodeOf(ino)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (d && fd >= 0)
        d->dir = fdopendir(fd);
    const int error = d && d->dir ? 0 : d ? errno : ENOMEM;
    if (error) {
        if (fd >= 0)
            close(fd);
        free(d);
        d = NULL;
    }
    a->fi = *fi;
    a->fi.fh = (uint64_t)(uintptr_t)d;
    answerAs(a, OPEN, error);
}

static void shareReaddir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)ino;
    struct answer* a = answerTo(req);
    if (!a)
        return;
    struct folder* d = (struct folder*)(uintptr_t)fi->fh;
    a->buffer = malloc(size ? size : 1);
    if (!a->buffer) {
        answerAs(a, BUFFER, ENOMEM);
        return;
    }
    if (offset != d->offset) {
        seekdir(d->dir, offset);
        d->entry = NULL;
        d->offset = offset;
    }
    size_t used = 0;
    for (;;) {
        if (!d->entry) {
            errno = 0;
            d->entry = readdir(d->dir);
            if (!d->entry) {
                if (errno && used == 0) {
                    answerAs(a, BUFFER, errno);
                    return;
                }
                break;
            }
        }
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = d->entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(d->entry->d_type);
        const off_t next = d->entry->d_off;
        const size_t length = fuse_add_direntry(req, a->buffer + used, size - used, d->entry->d_name, &st, next);
        if (length > size - used)
            break;
        used += length;
        d->entry = NULL;
        d->offset = next;
    }
    a->size = used;
    answerAs(a, BUFFER, 0);
}

static void shareReleasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi)
{
    (void)ino;
    struct folder* d = (struct folder*)(uintptr_t)fi->fh;
    closedir(d->dir);
    free(d);
    answerError(req, 0);
}

static void shareStatfs(fuse_req_t req, fuse_ino_t ino)
{
    struct answer* a = answerTo(req);
    if (!a)
        return;
    answerAs(a, STATFS, fstatvfs(nodeOf(ino)->fd, &a->vfs) == 0 ? 0 : errno);
}

static const struct fuse_lowlevel_ops operations = {
    .init = shareInit,
    .lookup = shareLookup,
    .forget = shareForget,
    .forget_multi = shareForgetMulti,
    .getattr = shareGetattr,
    .setattr = shareSetattr,
    .readlink = shareReadlink,
    .mkdir = shareMkdir,
    .symlink = shareSymlink,
    .link = shareLink,
    .unlink = shareUnlink,
    .rmdir = shareRmdir,
    .rename = shareRename,
    .open = shareOpen,
    .create = shareCreate,
    .read = shareRead,
    .write = shareWrite,
    .flush = shareFlush,
    .release = shareRelease,
    .fsync = shareFsync,
    .opendir = shareOpendir,
    .readdir = shareReaddir,
    .releasedir = shareReleasedir,
    .statfs = shareStatfs,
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
    root.fd = open(argv[2], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root.fd < 0) {
        perror(argv[2]);
        return 1;
    }
    root.lookups = 2;

    /* The options as fuse's own parser reads them: program, mountpoint,
     * options. */
    argv[2] = argv[0];
    struct fuse_args args = FUSE_ARGS_INIT(argc - 2, argv + 2);
    struct fuse_cmdline_opts opts;
    if (fuse_parse_cmdline(&args, &opts) != 0 || !opts.mountpoint) {
        fprintf(stderr, "slow_share: no mount point\n");
        return 2;
    }
    int status = 1;
    struct fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, NULL);
    if (session && fuse_set_signal_handlers(session) == 0) {
        if (fuse_session_mount(session, opts.mountpoint) == 0
            && fuse_session_custom_io(session, &device, fuse_session_fd(session)) == 0) {
            fuse_daemonize(opts.foreground);
            /* Started after the fork: threads do not survive it. The timer
             * slack is set to the least, or a wait of 200 us would last
             * 250 us or more. */
            prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
            {
                struct fuse_loop_config* config = fuse_loop_cfg_create();
                fuse_loop_cfg_set_clone_fd(config, opts.clone_fd);
                fuse_loop_cfg_set_idle_threads(config, opts.max_idle_threads);
                fuse_loop_cfg_set_max_threads(config, opts.max_threads);
                status = opts.singlethread ? fuse_session_loop(session) : fuse_session_loop_mt(session, config);
                fuse_loop_cfg_destroy(config);
            }
            fuse_session_unmount(session);
        }
        fuse_remove_signal_handlers(session);
    }
    if (session)
        fuse_session_destroy(session);
    free(opts.mountpoint);
    fuse_opt_free_args(&args);
    return status ? 1 : 0;
}
