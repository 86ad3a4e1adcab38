/*
 * Opens the path as a raw close-on-exec append descriptor, then wraps it in a stdio_filebuf that
 * this stream writes through.
 */
#include "appendedfile.h"

#include <fcntl.h>

bool AppendedFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out | std::ios::app);
    rdbuf(buffer_.get());
    return true;
}
