#include "output/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Creates the file, to see that it can be, and removes it again: O_EXCL makes
// sure the file removed is the one the check made, never one that was there.
int try_creating(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

// Where a chain of links that ends nowhere leads: the file the writer's open
// would create. A relative link is read from the folder that holds it.
int end_of_links(std::string path, std::string& end) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            end = path;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) return EEXIST;  // made meanwhile
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == sizeof target) return ENAMETOOLONG;
        const std::string link(target, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = link.starts_with('/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return ELOOP;
}

// What a path names: the file itself when there is one, else the name it
// would be created under in its folder (after any links that end nowhere).
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // empty: the file itself
};

bool place_of(const std::string& path, Place& place) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        place = {st.st_dev, st.st_ino, ""};
        return true;
    }
    std::string end;
    if (end_of_links(path, end) != 0) return false;
    const std::size_t slash = end.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : end.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0) return false;
    place = {st.st_dev, st.st_ino, slash == std::string::npos ? end : end.substr(slash + 1)};
    return true;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    Place pa, pb;
    return place_of(a, pa) && place_of(b, pb) && pa.device == pb.device && pa.inode == pb.inode && pa.name == pb.name;
}

int check_writable(const std::string& path) {
    const int created = try_creating(path);
    if (created != EEXIST) return created;
    // Something is there (a file, a link): opened as the writer will open it,
    // but neither created, truncated nor kept.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (errno != ENOENT) return errno;
    // A link to no file: the writer creates the file it points to.
    std::string end;
    if (const int reason = end_of_links(path, end); reason != 0) return reason;
    return try_creating(end);
}
