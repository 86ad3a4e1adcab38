/*
 * Resolves a path through its links, and finds the directory a name stands in.
 */
#include "filepath.h"

#include <cstdlib>

bool realFileOf(const std::string& path, std::string& real) {
    // With a null buffer realpath allocates its result, freed once copied.
    char* resolved = realpath(path.c_str(), 0);
    if (!resolved)
        return false;
    real = resolved;
    std::free(resolved);
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For example "/x" gives "/", "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}
