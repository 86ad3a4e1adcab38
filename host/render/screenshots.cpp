/*
 * Writes each screen as a numbered PNG into one directory. The directory is held open as a
 * descriptor and every file is created relative to it with openat. open creates the directory or
 * accepts an existing one, then loads the fonts. On any failure it fills error and returns null,
 * closing the directory if it was already open. The destructor closes the directory.
 */
#include "screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::unique_ptr<Screenshots> Screenshots::open(const std::string& dir, std::string& error) {
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return nullptr;
    }
    const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        error = "cannot open " + dir + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CairoPainter> painter = CairoPainter::create(error);
    if (!painter) {
        ::close(directory);
        return nullptr;
    }
    return std::unique_ptr<Screenshots>(new Screenshots(directory, std::move(painter)));
}

Screenshots::~Screenshots() {
    ::close(directory_);
}

bool Screenshots::write(const render::Screen& screen, int number, std::string& error) const {
    char name[32];
    // For example, number 7 gives "screen-0007.png". An existing file with that name is truncated.
    std::snprintf(name, sizeof name, "screen-%04d.png", number);
    const int fd = openat(directory_, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::string("cannot write ") + name + ": " + std::strerror(errno);
        return false;
    }
    std::string problem;
    bool written = painter_->writePng(screen, fd, problem);
    // A failed close counts only when the PNG itself was written, so the painter's own error
    // message is kept when writing failed first.
    if (::close(fd) != 0 && written) {
        problem = std::strerror(errno);
        written = false;
    }
    if (!written)
        error = std::string("cannot write ") + name + ": " + problem;
    return written;
}
