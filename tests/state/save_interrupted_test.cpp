// Saves cut short at every step: a child process saves the career or the
// settings under ptrace, and at each of its system calls in turn it is killed,
// or that one call fails. Whatever happens, the file on disk is afterwards the
// old file or the new one, whole: never a mixture, a part or nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/settings.h"
#include "test_support.h"

namespace {

enum class Cut { Kill, FailCall };

bool stopIsSyscall(int status) { return WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80); }

bool atSyscallEntry(pid_t child) {
    __ptrace_syscall_info info{};
    return ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY;
}

#if defined(__x86_64__)
// Turns the call the child is entering into one that does nothing, and makes
// it return an I/O error when it leaves.
void failSyscall(pid_t child) {
    user_regs_struct regs{};
    ptrace(PTRACE_GETREGS, child, nullptr, &regs);
    regs.orig_rax = ~0ull;   // no such call
    ptrace(PTRACE_SETREGS, child, nullptr, &regs);
    int status = 0;
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    if (waitpid(child, &status, 0) != child || !stopIsSyscall(status)) return;
    ptrace(PTRACE_GETREGS, child, nullptr, &regs);
    regs.rax = uint64_t(-EIO);
    ptrace(PTRACE_SETREGS, child, nullptr, &regs);
}
constexpr bool canFailCalls = true;
#else
void failSyscall(pid_t) {}
constexpr bool canFailCalls = false;
#endif

// Runs save() in a traced child. At the child's system call number `call`
// (counted from 0, within save() only) it is killed before or after the call
// (Kill: `call` counts entries and exits), or that call fails (FailCall).
// False when save() finished before reaching that call.
bool saveCutAt(void (*save)(), int call, Cut cut) {
    pid_t child = fork();
    if (child == 0) {
        int devnull = open("/dev/null", O_WRONLY);   // the failed saves say so on stderr
        dup2(devnull, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        save();
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0;
    bool cutDone = false;
    int signal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
        signal = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!stopIsSyscall(status)) {
            signal = WSTOPSIG(status);   // the child's own signals (an abort after a failed call) go on
            continue;
        }
        if (cutDone) continue;
        bool entry = atSyscallEntry(child);
        if (cut == Cut::FailCall && !entry) continue;
        if (seen++ < call) continue;
        cutDone = true;
        if (cut == Cut::Kill) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        failSyscall(child);
    }
    return cutDone;
}

class SaveInterrupted : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("base"));
        cwd = std::make_unique<ScopedWorkingDir>(dir.path());
    }
    void TearDown() override {
        cwd.reset();
        resetCareerToNew(career);
        settingsApplied = false;
        loadSettings();   // the defaults: the temp folder is gone
    }

    // Saves the state in memory over `oldBytes` cut at every call in turn;
    // returns how many places it was cut at.
    int cutEverywhere(void (*save)(), const std::string& path, const std::vector<uint8_t>& oldBytes,
                      const std::vector<uint8_t>& newBytes, Cut cut) {
        int places = 0;
        for (int call = 0; call < 500; ++call) {
            writeFileBytes(path, oldBytes);
            bool cutShort = saveCutAt(save, call, cut);
            std::vector<uint8_t> onDisk = readFileBytes(path);
            EXPECT_TRUE(onDisk == oldBytes || onDisk == newBytes)
                << (cut == Cut::Kill ? "killed" : "failed call") << " at " << call << ": " << onDisk.size() << " bytes";
            if (!cutShort) {
                EXPECT_EQ(onDisk, newBytes) << "the save that ran to its end";
                return places;
            }
            ++places;
        }
        ADD_FAILURE() << "the save never finished";
        return places;
    }

    TempDir dir;
    std::unique_ptr<ScopedWorkingDir> cwd;
};

TEST_F(SaveInterrupted, TheFileIsAlwaysTheOldOrTheNewOne) {
    struct Case {
        const char* file;
        size_t bytes;
        void (*save)();
        void (*change)();   // what the game changed in memory since the last save
    };
    const Case cases[] = {
        {"base/career.inf", 492, saveCareer,
         [] {
             career.carOwned[3] = true;
             career.tuningInstalled[0][2] = 1;
             career.raceResults[4] = RaceResultSlot{true, 2};
             career.racesUnlocked = 6;
             career.careerScore = 500;
             career.careerMoney = 4321;
         }},
        {"base/menu.inf", 24, saveSettings,
         [] {
             colorBits = 16;
             soundOn = false;
             mouseSensitivity = 7;
         }},
    };
    resetCareerToNew(career);
    loadSettings();   // none there: the defaults
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        c.save();
        const std::vector<uint8_t> oldBytes = readFileBytes(path);
        ASSERT_EQ(oldBytes.size(), c.bytes);
        c.change();
        c.save();
        const std::vector<uint8_t> newBytes = readFileBytes(path);
        ASSERT_NE(newBytes, oldBytes);

        // Killed before and after each of the save's calls, then each call made to fail.
        EXPECT_GE(cutEverywhere(c.save, path, oldBytes, newBytes, Cut::Kill), 6);
        if (canFailCalls) {
            EXPECT_GE(cutEverywhere(c.save, path, oldBytes, newBytes, Cut::FailCall), 3);
        }
    }
}

}  // namespace
