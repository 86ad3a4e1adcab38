/*
 * Formats eString printf-style in two passes: it first measures the result, then writes it
 * straight into the string's own buffer.
 */
#include "estring.h"

#include <cstdarg>
#include <cstdio>

#include "calltrace.h"

eString& eString::sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring call consumes its va_list, so it is given a copy and args stays fresh for the
    // write.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        clear();
    } else {
        // vsnprintf writes a terminating NUL; std::string always has room for one.
        assign(static_cast<size_type>(length), '\0');
        std::vsnprintf(data(), static_cast<size_t>(length) + 1, format, args);
    }
    va_end(args);
    const CallTrace call(0, "eString::sprintf", format, static_cast<const std::string&>(*this));
    return *this;
}
