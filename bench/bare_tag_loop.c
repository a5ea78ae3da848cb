/*
 * The floor of a mass tag of the artist over a folder: the system calls
 * that the work needs and nothing else, in plain C. The folder is read,
 * every name ending in ".mp3" in any case is opened, its last 128 bytes are
 * read, and the artist is written over a tag's artist field, or a whole new
 * record is appended where there is no tag. A report line a file goes to
 * the standard output, as the program prints one. No order, no journal, no
 * checks beyond the system calls' results.
 *
 * Usage: bare_tag_loop FOLDER ARTIST
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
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

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bare_tag_loop FOLDER ARTIST\n");
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    const int folder = dirfd(dir);
    char artist[30];
    memset(artist, ' ', sizeof artist);
    memcpy(artist, argv[2], strnlen(argv[2], sizeof artist));

    puts("Status Report :\n----------------------\n");
    int done = 0;
    int failed = 0;
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        if (!isMp3(entry->d_name))
            continue;
        const int fd = openat(folder, entry->d_name, O_RDWR | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            ++failed;
            continue;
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
        if (ok) {
            ++done;
            printf("%s  ==>  TAG APPLIED.\n", entry->d_name);
        } else {
            ++failed;
        }
    }
    closedir(dir);
    printf("\nApplied tags to %d files.\n", done);
    return failed ? 1 : 0;
}
