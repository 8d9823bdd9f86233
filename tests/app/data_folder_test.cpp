// The data folder as real runs of the game see it: one game at a time, commands that change
// saved state wait for it, and a folder that cannot hold data ends the run at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/patience.h"
#include "support/temp_dir.h"

// Runs the real binary as child processes on a temporary data folder and checks who may use it at
// the same time, and that an unusable folder is refused. The fixture turns arguments into a shell
// command, Started holds the running process, and finish() turns its pipe and error file into an
// Output to compare. The lock file ties the processes together: HeldLock takes it from the test
// process, lockIsHeld() probes it. A busy folder is tested only after the lock is known to be
// taken.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the shell behind the pipe did not exit normally; real exit codes run from
// 0 to 255, so it equals none of them.
struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A started command; finish() waits for it and collects what it printed.
class Started {
  public:
    // popen() returns once the shell is started, so several commands can run side by side. The
    // pipe carries standard output only; standard error goes to the file, which keeps the two
    // apart.
    Started(const std::string& command, const fs::path& errFile)
        : errFile_(errFile), pipe_(popen((command + " 2>" + errFile.string()).c_str(), "r")) {}
    // Reads to the end of the output before pclose(): a command that prints more than the pipe
    // holds would block on its write while this process waits for it. Call it once, since pclose()
    // ends the stream.
    Output finish() {
        Output result;
        std::array<char, 4096> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe_) != nullptr)
            result.out += buffer.data();
        // pclose() gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256,
        // which WEXITSTATUS turns back into 1.
        const int status = pclose(pipe_);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read after pclose(), when the command has ended and its error file is complete.
        result.err = testsupport::readBytes(errFile_);
        return result;
    }

  private:
    fs::path errFile_;
    FILE* pipe_;
};

class DataFolderRuns : public ::testing::Test {
  protected:
    Output melorix(const std::string& args, const std::string& environment = "") {
        return start(args, environment).finish();
    }
    // The counter gives each run its own error file, stderr-1.txt, then stderr-2.txt, so commands
    // running side by side do not overwrite each other's lines.
    Started start(const std::string& args, const std::string& environment = "") {
        return Started("env " + environment + " " + MELORIX_BINARY + " " + args,
                       temp_.path() / ("stderr-" + std::to_string(++runs_) + ".txt"));
    }
    fs::path data() const { return temp_.path() / "data"; }
    fs::path lockFile() const { return data() / "melorix.lock"; }

    testsupport::TempDir temp_;
    int runs_ = 0;
};

// The test process holds the folder's lock itself, as a running game would.
class HeldLock {
  public:
    // O_CREAT makes the file but not the folder above it, which must exist. LOCK_NB turns a lock
    // held elsewhere into a failed expectation instead of a hang. O_CLOEXEC matters because a
    // flock() lock belongs to the open file: a command that inherited the descriptor would keep
    // the lock after the destructor closes it here.
    explicit HeldLock(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }
    // A copy would close the same descriptor as the original, and the first close would give up
    // the lock early.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    int fd_;
};

// True while some process holds the lock on `file`.
bool lockIsHeld(const fs::path& file) {
    // Without O_CREAT the probe leaves no lock file behind; until the game has made one, the
    // answer is false.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The probe tries to take the lock without waiting. EWOULDBLOCK means that another open file
    // holds it; on success it was free, and the close below gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void expectRefusedWithOneLine(const Output& r, const std::string& line) {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "") << "no summary, no answer";
    const auto lines = testsupport::linesOf(r.err);
    // ASSERT leaves the function here, so lines[0] is not read from an empty list.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(line), std::string::npos) << lines[0];
}

TEST_F(DataFolderRuns, ASecondGameOnTheFolderEndsAtOnceAndTheFirstKeepsPlaying) {
    fs::create_directories(data());
    const std::string folder = "--data-dir " + data().string();
    // The first game, started as a process of its own so that the test can end it.
    std::vector<std::string> args = {MELORIX_BINARY, "--headless", "--testbed",    "--frames",
                                     "100000000",    "--data-dir", data().string()};
    // posix_spawn() takes an array of char* ended by a null pointer. The pointers lead into the
    // strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = -1;
    // Started without a shell, so `first` is the game's own process id and the later kill hits the
    // game itself.
    const int spawned = posix_spawn(&first, MELORIX_BINARY, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
    int status = 0;
    // The second game may start only once the first holds the lock. waitpid() with WNOHANG returns
    // 0 while the child runs, so an early end shows at once and not after the whole patience.
    while (!lockIsHeld(lockFile())) {
        ASSERT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first game ended early";
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the first game never took the lock";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const auto second = melorix("--headless --frames 30 " + folder);
    expectRefusedWithOneLine(second, "another Melorix is using " + data().string());
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first game still runs";
    EXPECT_TRUE(lockIsHeld(lockFile()));

    // However the first game ends, even killed, the folder is free again.
    kill(first, SIGKILL);
    // kill() only sends the signal. Waiting for the end makes sure that the process has let go of
    // its files before the lock is probed.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_FALSE(lockIsHeld(lockFile()));
    const auto third = melorix("--headless --frames 30 " + folder);
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(third.out.starts_with("{\"scene\"")) << third.out;
}

TEST_F(DataFolderRuns, CommandsThatChangeSavedStateWaitForTheGameAndThenFailReadersRunOn) {
    fs::create_directories(data());
    const std::string folder = " --data-dir " + data().string();
    const std::string busy = "another Melorix is using " + data().string();
    {
        const HeldLock game(lockFile());
        // Each writer waits a few seconds for the folder: they wait side by side.
        std::vector<std::pair<std::string, Started>> writers;
        // `config` counts as a writer because it caches the configuration it fetches in the
        // folder.
        for (const char* args :
             {"prefs delete wallet", "levels --save", "ads off", "ads on", "config"})
            writers.emplace_back(args, start(args + folder));
        for (auto& [args, writer] : writers) {
            SCOPED_TRACE(args);
            expectRefusedWithOneLine(writer.finish(), busy);
        }
        for (const char* args : {"prefs", "levels", "ads"}) {
            SCOPED_TRACE(args);
            const auto reader = melorix(args + folder);
            EXPECT_EQ(reader.exitCode, 0) << reader.err;
            EXPECT_NE(reader.out, "");
            EXPECT_EQ(reader.err.find(busy), std::string::npos) << reader.err;
        }
        expectRefusedWithOneLine(melorix("--headless --frames 3" + folder), busy);
    }
    // Once the game is gone they go through.
    const auto off = melorix("ads off" + folder);
    EXPECT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(off.out, "ads: off\n");
}

TEST_F(DataFolderRuns, AFolderThatCannotHoldDataEndsEveryRunAtOnceWithOneLine) {
    const fs::path plainFile = temp_.path() / "plain-file";
    testsupport::writeBytes(plainFile, "x");
    struct Folder {
        std::string path;
        std::string says;
    };
    // Tests may run as root, whom permission bits do not stop: /sys/kernel takes no new files
    // from anyone.
    const Folder folders[] = {
        {plainFile.string(),
         "melorix: the data folder " + plainFile.string() + " cannot hold data: it is a file"},
        {(plainFile / "below").string(),
         "melorix: the data folder " + (plainFile / "below").string() + " cannot hold data: "},
        {"/sys/kernel", "melorix: the data folder /sys/kernel cannot hold data: "},
    };
    // Plain `prefs` is in this list too: it may read a busy folder, but not one that cannot hold
    // data.
    const char* commands[] = {"--headless --frames 3",
                              "--headless --testbed --frames 3",
                              "prefs",
                              "prefs delete wallet",
                              "levels --save",
                              "ads off",
                              "config"};
    // Each pair runs twice, with the folder as an option and from the environment: 3 folders and 7
    // commands make 42 runs.
    for (const Folder& folder : folders) {
        for (const char* command : commands) {
            SCOPED_TRACE(folder.path + ": " + command);
            expectRefusedWithOneLine(melorix(std::string(command) + " --data-dir " + folder.path),
                                     folder.says);
            expectRefusedWithOneLine(melorix(command, "MELORIX_DATA_DIR=" + folder.path),
                                     folder.says);
        }
    }
    for (const char* command : commands) {
        SCOPED_TRACE(std::string("empty --data-dir: ") + command);
        // The quotes make the shell pass an empty argument; without them the option would have no
        // value at all.
        expectRefusedWithOneLine(melorix(std::string(command) + " --data-dir ''"),
                                 "melorix: --data-dir is empty");
    }
}

}  // namespace
