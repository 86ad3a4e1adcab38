#pragma once
// A file the host program appends its records to (--dump, --trace, --heap), as a stream.

#include <ext/stdio_filebuf.h>

#include <memory>
#include <ostream>
#include <string>

// Opened close-on-exec: a command the plug-in runs must not inherit it, or it could write
// into the host's records, or through /proc/self/fd past the sandbox.
class AppendedFile : public std::ostream {
  public:
    AppendedFile() : std::ostream(nullptr) {}
    // Creates the file if need be; false when it cannot be opened for writing.
    bool open(const std::string& path);
    bool is_open() const { return buffer_ != nullptr; }

  private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
};
