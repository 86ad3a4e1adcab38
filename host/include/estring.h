#pragma once
// The toolkit's string: a std::string with printf-style formatting.

#include <string>

struct ePoint {
    int x;
    int y;
    ePoint() : x(0), y(0) {}
    ePoint(int px, int py) : x(px), y(py) {}
};

struct eSize {
    int width;
    int height;
    eSize() : width(0), height(0) {}
    eSize(int w, int h) : width(w), height(h) {}
};

class eString : public std::string {
  public:
    eString() {}
    eString(const char* text) : std::string(text ? text : "") {}
    eString(const std::string& text) : std::string(text) {}

    // Replaces the content with the formatted text, however long it is, and returns it.
    eString& sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
