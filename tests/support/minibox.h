#pragma once
// A box in miniature for the tests that change files: a directory of the test's own in the
// working directory (the build tree), never the machine's /tmp, holding config/morvane.cfg, the
// scratch directory tmp/ (the capture file and the filter's scratch file) and persist/, for a
// command file kept elsewhere and linked in. Made when constructed, removed when destroyed.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "paths.h"
#include "shellwords.h"

class MiniBox {
  public:
    MiniBox() : root(madeRoot()) {
        for (const char* directory : {"config", "tmp", "persist"})
            if (mkdir(at(directory).c_str(), 0755) != 0)
                ADD_FAILURE() << "cannot make " << at(directory);
        // An unprivileged user must reach the files and use the scratch directory.
        chmod(root.c_str(), 0755);
        chmod(at("tmp").c_str(), 01777);
    }
    ~MiniBox() {
        const std::string quoted = quoteForShell(root);
        std::system(("chmod -R u+w " + quoted + " && rm -rf " + quoted).c_str());
    }
    MiniBox(const MiniBox&) = delete;
    MiniBox& operator=(const MiniBox&) = delete;

    std::string at(const std::string& name) const { return root + "/" + name; }
    std::string commandFile() const { return at("config/morvane.cfg"); }
    std::string scratchFile() const { return at("tmp/morvane.temp"); }
    std::string captureFile() const { return at("tmp/shell.temp"); }
    Paths paths() const { return pathsIn(root); }
    // The paths of the box in miniature at base, where its directory may be seen.
    static Paths pathsIn(const std::string& base) {
        return Paths{base + "/config/morvane.cfg", base + "/tmp/shell.temp",
                     base + "/tmp/morvane.temp"};
    }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(at(name), std::ios::binary) << content;
    }
    // Puts content at name, or no file at all.
    void place(const std::string& name, const std::optional<std::string>& content) const {
        unlink(at(name).c_str());
        if (content)
            write(name, *content);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    bool isLink(const std::string& name) const {
        struct stat info;
        return lstat(at(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    // The names in a directory, so a test sees what an operation left behind.
    std::vector<std::string> namesIn(const std::string& directory) const {
        std::vector<std::string> names;
        std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(at(directory).c_str()), &closedir);
        if (!listing) {
            ADD_FAILURE() << "cannot list " << directory;
            return names;
        }
        while (const dirent* entry = readdir(listing.get()))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string root;

  private:
    static std::string madeRoot() {
        char name[] = "morvane-box-XXXXXX";
        char cwd[PATH_MAX];
        if (!mkdtemp(name) || !getcwd(cwd, sizeof cwd)) {
            ADD_FAILURE() << "cannot make a directory for the box in the working directory";
            return "/nonexistent";
        }
        return std::string(cwd) + "/" + name;
    }
};

// An ordinary user. A namespace that maps only this uid shows every other owner as the
// overflow uid 65534, so a test run as 65534 would see a foreign file as its own.
constexpr uid_t unprivileged = 1000;

// Runs operation on the directory root as an unprivileged user, for whom permissions hold:
// root ignores them. The user may not reach root where the build tree is (under a home of
// mode 0700), so a child binds root over /tmp in a mount namespace of its own, where every
// user reaches it, and operation gets that path.
inline int asUnprivilegedUser(const std::string& root,
                              const std::function<int(const std::string& root)>& operation) {
    if (geteuid() != 0)
        return operation(root);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const char* const reachable = "/tmp";
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(root.c_str(), reachable, nullptr, MS_BIND, nullptr) != 0)
            _exit(98);
        if (setgid(unprivileged) != 0 || setuid(unprivileged) != 0)
            _exit(99);
        _exit(operation(reachable));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
