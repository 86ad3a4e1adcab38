#include "calltrace.h"

#include "text.h"

std::ostream* CallTrace::output = nullptr;
int CallTrace::depth = 0;

namespace {

// A constructor's line waits until the next line, or until a derived constructor replaces it.
struct HeldConstruction {
    int widgetId = 0;
    std::string line;
};
HeldConstruction held;

void writeLine(std::ostream& out, const std::string& line) {
    out << line << '\n' << std::flush;
}

void writeHeld(std::ostream& out) {
    if (held.line.empty())
        return;
    writeLine(out, held.line);
    held = HeldConstruction{};
}

} // namespace

void CallTrace::setOutput(std::ostream* out) {
    if (output)
        writeHeld(*output);
    held = HeldConstruction{};
    output = out;
}

void CallTrace::writeArgument(std::ostream& line, const char* text) {
    line << (text ? text::quoted(text) : "null");
}

void CallTrace::writeArgument(std::ostream& line, const std::string& text) {
    line << text::quoted(text);
}

void CallTrace::writeArgument(std::ostream& line, traced::Widget widget) {
    if (widget.id != 0)
        line << '#' << widget.id;
    else
        line << "null";
}

void CallTrace::writeArgument(std::ostream& line, traced::Point point) {
    line << point.x << ',' << point.y;
}

void CallTrace::writeArgument(std::ostream& line, traced::Size size) {
    line << size.width << 'x' << size.height;
}

// Keys and other opaque pointers are shown only as present or absent, so traces stay
// the same from run to run.
void CallTrace::writeArgument(std::ostream& line, const void* pointer) {
    line << (pointer ? "ptr" : "null");
}

void CallTrace::write(int widgetId, const std::string& call, bool construction) {
    const std::string line = widgetId != 0 ? '#' + std::to_string(widgetId) + ' ' + call : call;
    if (construction && held.widgetId == widgetId && !held.line.empty()) {
        held.line = line;
        return;
    }
    writeHeld(*output);
    if (construction)
        held = HeldConstruction{widgetId, line};
    else
        writeLine(*output, line);
}
