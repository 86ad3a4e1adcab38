#pragma once
// One line for each call a plug-in makes into the toolkit, written when a trace file is set.
// Only calls across the toolkit's boundary are written: while the toolkit serves one, its calls
// to itself are not, until it hands control back to the plug-in (a signal's slots), whose
// calls cross the boundary again. Widgets are named by their ids, so the trace knows nothing
// of the widget classes.

#include <ostream>
#include <sstream>
#include <string>

namespace traced {

// A widget argument: "#ID", or "null" for the id 0.
struct Widget {
    int id;
};
struct Point {
    int x, y;
};
struct Size {
    int width, height;
};

} // namespace traced

class CallTrace {
  public:
    // Sets where lines go, or stops the trace with null, after writing any line held back.
    static void setOutput(std::ostream* out);

    // A call on the widget with widgetId (0: a call on no widget), written "#ID op(arg, ...)"
    // when made from outside the toolkit; the toolkit is inside a call while the object lives.
    template <class... Args> CallTrace(int widgetId, const char* operation, const Args&... args) {
        if (output && depth == 0)
            write(widgetId, format(operation, args...), false);
        ++depth;
    }

    // A constructor's call, written like the others, except that a constructor of a derived
    // class that traces itself writes its line for the same widget in place of this one.
    struct Construction {};
    template <class... Args>
    CallTrace(Construction, int widgetId, const char* kind, const Args&... args) {
        if (output && depth == 0)
            write(widgetId, format(kind, args...), true);
        ++depth;
    }

    ~CallTrace() { --depth; }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // While it lives, the plug-in's own code runs, and its calls into the toolkit are traced.
    class ClientCode {
      public:
        ClientCode() : saved(depth) { depth = 0; }
        ~ClientCode() { depth = saved; }
        ClientCode(const ClientCode&) = delete;
        ClientCode& operator=(const ClientCode&) = delete;

      private:
        int saved;
    };

  private:
    template <class... Args> static std::string format(const char* operation, const Args&... args) {
        std::ostringstream line;
        line << operation << '(';
        [[maybe_unused]] const char* separator = "";
        ((line << separator, writeArgument(line, args), separator = ", "), ...);
        line << ')';
        return line.str();
    }

    static void writeArgument(std::ostream& line, int value) { line << value; }
    static void writeArgument(std::ostream& line, bool value) {
        line << (value ? "true" : "false");
    }
    static void writeArgument(std::ostream& line, const char* text);
    static void writeArgument(std::ostream& line, const std::string& text);
    static void writeArgument(std::ostream& line, traced::Widget widget);
    static void writeArgument(std::ostream& line, traced::Point point);
    static void writeArgument(std::ostream& line, traced::Size size);
    static void writeArgument(std::ostream& line, const void* pointer);
    static void write(int widgetId, const std::string& call, bool construction);

    static std::ostream* output;
    static int depth;
};
