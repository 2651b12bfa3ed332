// Files the program writes (--screenshot, --record, --gif): checked before
// any display opens, so that a path that cannot be written is a usage error,
// never a long run that then fails; then written so that a write that fails
// part way leaves what was there.
#pragma once

#include <cstdio>
#include <string>

// 0 when the file can be written, else the system's reason (an errno). The
// check leaves no file behind and changes none that is there: an existing
// file or link (one that points nowhere included) stays exactly as it was,
// and a pipe or a device is not opened (a reader waiting on a named pipe
// would take the close for the end).
int check_writable(const std::string& path);

// Two paths that name one file: the same file when it is there, else the
// same name in the same folder (links followed).
bool same_file(const std::string& a, const std::string& b);

// An output being written. A file (or a name with none yet) is written to a
// new file in the same folder and renamed over it only when whole; a link is
// followed to the file it names. A pipe, a device, or a path through /dev or
// /proc (standard output) is written in place: it cannot be replaced. "-"
// is standard output.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { abandon(); }

    // 0, or the errno of what failed.
    int open(const std::string& path);
    std::FILE* file() const { return file_; }
    // Everything out and in its place: 0, or the errno of what failed (the
    // file that was there then stays as it was).
    int commit();
    // Stops: a new file is removed, the target left as it was.
    void abandon();

private:
    std::FILE* file_ = nullptr;
    std::string target_;     // the file renamed over
    std::string temporary_;  // empty: written in place
};

// A program whose files are not the system's (the web page's, held in its
// memory): reads a file's whole text, opens one to write (written in place,
// closed by the writer). A null member: no such files.
struct HostFiles {
    bool (*read)(const std::string& name, std::string& text) = nullptr;
    std::FILE* (*open)(const std::string& name) = nullptr;
};

// The files OutputFile opens from now on: the host's, or the system's (null).
void use_host_files(const HostFiles* files);
