/*
 * The floor of a mass tag of the artist over a folder: the system calls
 * that the work needs and nothing else, in plain C. The folder is read,
 * every name ending in ".mp3" in any case is opened, its last 128 bytes are
 * read, and the artist is written over a tag's artist field, or a whole new
 * record is appended where there is no tag. A report line a file goes to
 * the standard output, as the program prints one. No order, no journal, no
 * checks beyond the system calls' results.
 *
 * With a third argument above 1 the same calls are made by that many
 * threads at once, each taking the next file: the least a tool that keeps
 * that many files in flight can take on a share, where the time goes to
 * waiting and not to work. The lines are then printed once all are done.
 *
 * Usage: bare_tag_loop FOLDER ARTIST [IN_FLIGHT]
 */
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int isMp3(const char* name)
{
    size_t length = strlen(name);
    if (length < 4)
        return 0;
    const char* tail = name + length - 4;
    return tail[0] == '.' && (tail[1] | 0x20) == 'm' && (tail[2] | 0x20) == 'p' && tail[3] == '3';
}

static int folder;
static char artist[30];

/* 1 when the file got the artist. */
static int tagOne(const char* name)
{
    const int fd = openat(folder, name, O_RDWR | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return 0;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return 0;
    }
    unsigned char record[128];
    const off_t end = st.st_size;
    int ok;
    if (end >= 128 && pread(fd, record, 128, end - 128) == 128 && memcmp(record, "TAG", 3) == 0) {
        ok = pwrite(fd, artist, sizeof artist, end - 128 + 33) == (ssize_t)sizeof artist;
    } else {
        memset(record, ' ', sizeof record);
        memcpy(record, "TAG", 3);
        memcpy(record + 33, artist, sizeof artist);
        record[126] = 0;
        record[127] = 255;
        ok = pwrite(fd, record, sizeof record, end) == (ssize_t)sizeof record;
    }
    if (close(fd) != 0)
        ok = 0;
    return ok;
}

static char** names;
static char* tagged;
static size_t count;
static atomic_size_t next;

static void* tagMany(void* unused)
{
    (void)unused;
    for (;;) {
        const size_t i = atomic_fetch_add(&next, 1);
        if (i >= count)
            return NULL;
        tagged[i] = (char)tagOne(names[i]);
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: bare_tag_loop FOLDER ARTIST [IN_FLIGHT]\n");
        return 2;
    }
    const int inFlight = argc == 4 ? atoi(argv[3]) : 1;
    if (inFlight < 1 || inFlight > 1024) {
        fprintf(stderr, "bare_tag_loop: IN_FLIGHT must be 1 to 1024\n");
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    folder = dirfd(dir);
    memset(artist, ' ', sizeof artist);
    memcpy(artist, argv[2], strnlen(argv[2], sizeof artist));

    puts("Status Report :\n----------------------\n");
    int done = 0;
    int failed = 0;
    struct dirent* entry;
    if (inFlight == 1) {
        while ((entry = readdir(dir))) {
            if (!isMp3(entry->d_name))
                continue;
            if (tagOne(entry->d_name)) {
                ++done;
                printf("%s  ==>  TAG APPLIED.\n", entry->d_name);
            } else {
                ++failed;
            }
        }
    } else {
        size_t room = 1024;
        names = malloc(room * sizeof *names);
        while (names && (entry = readdir(dir))) {
            if (!isMp3(entry->d_name))
                continue;
            if (count == room)
                names = realloc(names, (room *= 2) * sizeof *names);
            if (names)
                names[count++] = strdup(entry->d_name);
        }
        tagged = calloc(count + 1, 1);
        pthread_t* threads = malloc((size_t)inFlight * sizeof *threads);
        if (!names || !tagged || !threads) {
            fprintf(stderr, "bare_tag_loop: out of memory\n");
            return 1;
        }
        for (int t = 0; t < inFlight; ++t)
            pthread_create(&threads[t], NULL, tagMany, NULL);
        for (int t = 0; t < inFlight; ++t)
            pthread_join(threads[t], NULL);
        for (size_t i = 0; i < count; ++i) {
            if (tagged[i]) {
                ++done;
                printf("%s  ==>  TAG APPLIED.\n", names[i]);
            } else {
                ++failed;
            }
        }
    }
    closedir(dir);
    printf("\nApplied tags to %d files.\n", done);
    return failed ? 1 : 0;
}
