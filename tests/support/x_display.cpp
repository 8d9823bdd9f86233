#include "support/x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Whether `pid` is a live (not zombie) Xvfb.
bool isXvfb(long pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::ifstream comm(proc / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != "Xvfb")
        return false;
    std::ifstream statFile(proc / "stat");
    const std::string stat{std::istreambuf_iterator<char>(statFile),
                           std::istreambuf_iterator<char>()};
    const std::size_t end = stat.rfind(") ");
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// The shared server of the ctest run that started this program, if its record names a live
// one (the record carries the pid of that ctest, this program's parent).
std::string sharedDisplay() {
    std::ifstream in(std::string(MELORIX_X_SERVER_FILE) + "." + std::to_string(getppid()));
    std::string number;
    long pid = 0;
    if (!(in >> number >> pid) || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    if (!isXvfb(pid) || !fs::exists("/tmp/.X11-unix/X" + number))
        return {};
    return ":" + number;
}

// An Xvfb of this program's own, started on first use and ended at exit. The kernel ends it
// too if the program dies (PR_SET_PDEATHSIG), so a crashed test leaves no server behind.
class OwnServer {
  public:
    OwnServer() {
        int ready[2];
        if (pipe(ready) != 0) {
            std::perror("x_display: pipe");
            return;
        }
        const std::string fd = std::to_string(ready[1]);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            close(ready[0]);
            const int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid_ < 0) {
            std::perror("x_display: fork");
            close(ready[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections, or exits without a word.
        std::string number;
        char c = 0;
        for (;;) {
            const ssize_t n = read(ready[0], &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
        close(ready[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            std::fprintf(stderr, "x_display: Xvfb did not start\n");
            stop();
            return;
        }
        display_ = ":" + number;
    }
    ~OwnServer() { stop(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const std::string& display() const { return display_; }

  private:
    void stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

bool haveXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

std::string xDisplay() {
    if (std::string shared = sharedDisplay(); !shared.empty())
        return shared;
    static OwnServer own;
    return own.display();
}

}  // namespace testsupport
