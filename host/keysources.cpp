/*
 * Hands the desktop its keys from one of two sources. ScriptedKeys gives out a fixed list in
 * order. TypedKeys reads lines from a private copy of standard input, parses each with
 * parseKeyScript and gives out that line's keys one at a time, calling showScreen before every
 * read. fromStandardInput is the only way to make a TypedKeys, because its constructor is private.
 */
#include "keysources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "keyscript.h"

std::optional<eRCKey> ScriptedKeys::next() {
    // Once every key has been given out, this returns nullopt on every later call; the list never
    // starts over.
    if (used == keys.size())
        return std::nullopt;
    return keys[used++];
}

std::unique_ptr<TypedKeys> TypedKeys::fromStandardInput(std::function<void()> showScreen,
                                                        std::string& error) {
    // The copy is closed on exec, so no command ever holds the key stream.
    const int keys = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (keys < 0) {
        error =
            std::string("cannot take the key lines from standard input: ") + std::strerror(errno);
        return nullptr;
    }
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // After dup2, descriptor 0 reads /dev/null, and the key lines can only be reached through
    // keys.
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) {
        error = std::string("cannot give the commands /dev/null as standard input: ") +
                std::strerror(errno);
        if (null >= 0)
            ::close(null);
        ::close(keys);
        return nullptr;
    }
    ::close(null);
    // On success the FILE owns keys, and the destructor's fclose closes it.
    std::FILE* in = fdopen(keys, "r");
    if (!in) {
        error = std::string("cannot read the key lines: ") + std::strerror(errno);
        ::close(keys);
        return nullptr;
    }
    return std::unique_ptr<TypedKeys>(new TypedKeys(in, std::move(showScreen)));
}

TypedKeys::~TypedKeys() {
    std::fclose(in);
}

bool TypedKeys::readLine(std::string& line) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    // getline allocates the buffer itself; it is freed on every path, including end of input.
    const ssize_t length = getline(&buffer, &capacity, in);
    if (length >= 0) {
        line.assign(buffer, static_cast<std::size_t>(length));
        // Only one trailing newline is removed, and a last line without one is kept whole.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
    }
    std::free(buffer);
    return length >= 0;
}

std::optional<eRCKey> TypedKeys::next() {
    // A line that parses to no keys leaves pending empty, so the loop shows the screen again and
    // reads another line instead of returning.
    while (used == pending.size()) {
        showScreen();
        std::string line;
        if (!readLine(line))
            return std::nullopt;
        KeyScript script = parseKeyScript(line);
        if (!script.error.empty()) {
            std::cerr << "morvane-host: " << script.error << "; line ignored\n";
            continue;
        }
        pending = std::move(script.keys);
        used = 0;
    }
    return pending[used++];
}
