#include "output/output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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


// Where an output goes: the file at the end of its links, or in place.
struct Target {
    std::string path;
    bool in_place = false;
};

bool magic(const std::string& path) { return path.starts_with("/dev/") || path.starts_with("/proc/"); }

int resolve(std::string path, Target& target) {
    bool through_magic = magic(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            target = {path, through_magic};  // made here
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = {path, through_magic || !S_ISREG(st.st_mode)};
            return 0;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == sizeof link) return ENAMETOOLONG;
        const std::string to(link, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = to.starts_with('/') || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
        through_magic = through_magic || magic(path);
    }
    return ELOOP;
}

// A new file of our own beside `path`: ".NAME.vorlix-PID-N" in its folder.
int create_beside(const std::string& path, std::FILE*& file, std::string& created) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Cut to leave room for the marks within a name's longest.
    const std::string name = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 200);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            folder + "." + name + ".vorlix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            const int reason = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            return reason;
        }
        created = candidate;
        return 0;
    }
    return EEXIST;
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
    // Something is there (a file, a link): looked at, never opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        // A link to no file: the writer creates the file it points to.
        std::string end;
        if (const int reason = end_of_links(path, end); reason != 0) return reason;
        return try_creating(end);
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::access(path.c_str(), W_OK) != 0) return errno;
    Target target;
    if (const int reason = resolve(path, target); reason != 0) return reason;
    if (target.in_place) return 0;
    // The new file is made beside the old one, then renamed over it.
    std::FILE* probe = nullptr;
    std::string temporary;
    if (const int reason = create_beside(target.path, probe, temporary); reason != 0) return reason;
    std::fclose(probe);
    ::unlink(temporary.c_str());
    return 0;
}

namespace {
const HostFiles* host_files = nullptr;
}  // namespace

void use_host_files(const HostFiles* files) { host_files = files; }

int OutputFile::open(const std::string& path) {
    abandon();
    if (host_files != nullptr && host_files->open != nullptr) {
        file_ = host_files->open(path);
        return file_ != nullptr ? 0 : EIO;
    }
    if (path == "-") {
        // Standard output, in place; its own descriptor stays open for the program.
        errno = 0;
        const int copy = ::dup(STDOUT_FILENO);
        file_ = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
        if (file_ == nullptr && copy >= 0) ::close(copy);
        return file_ != nullptr ? 0 : errno != 0 ? errno : EIO;
    }
    Target target;
    if (const int reason = resolve(path, target); reason != 0) return reason;
    if (target.in_place) {
        errno = 0;
        file_ = std::fopen(path.c_str(), "wb");
        return file_ != nullptr ? 0 : errno != 0 ? errno : EIO;
    }
    if (const int reason = create_beside(target.path, file_, temporary_); reason != 0) return reason;
    target_ = target.path;
    // A file replaced keeps its permissions.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(::fileno(file_), st.st_mode & 07777);
    return 0;
}

int OutputFile::commit() {
    if (file_ == nullptr) return EBADF;
    errno = 0;
    int reason = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) reason = errno != 0 ? errno : EIO;
    if (std::fclose(file_) != 0 && reason == 0) reason = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (reason == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) reason = errno;
    if (reason != 0 && !temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    return reason;
}

void OutputFile::abandon() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}
