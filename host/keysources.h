#pragma once
// Where the host's keys come from: a script given up front, or lines typed by a person.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"

class ScriptedKeys : public KeySource {
  public:
    explicit ScriptedKeys(std::vector<eRCKey> script) : keys(std::move(script)) {}
    std::optional<eRCKey> next() override;
    std::size_t remaining() const { return keys.size() - used; }

  private:
    std::vector<eRCKey> keys;
    std::size_t used = 0;
};

// Reads one line of key words at a time; before each read it shows the screen, so a person
// sees the effect of the previous line. A line that cannot be understood is reported and
// skipped.
class TypedKeys : public KeySource {
  public:
    // Takes the key lines from standard input, which becomes /dev/null: the commands the
    // plug-in runs inherit standard input, and must not eat the keys meant for the host.
    static std::unique_ptr<TypedKeys> fromStandardInput(std::function<void()> showScreen,
                                                        std::string& error);
    ~TypedKeys() override;
    TypedKeys(const TypedKeys&) = delete;
    TypedKeys& operator=(const TypedKeys&) = delete;

    std::optional<eRCKey> next() override;

  private:
    TypedKeys(std::FILE* input, std::function<void()> show)
        : in(input), showScreen(std::move(show)) {}
    bool readLine(std::string& line);

    std::FILE* in;
    std::function<void()> showScreen;
    std::vector<eRCKey> pending;
    std::size_t used = 0;
};
