// SPDX-License-Identifier: GPL-3.0-or-later
#include "freshprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs child processes for the benchmarks and gathers what they measured. Two helpers read this
// process's resident high-water mark from /proc and its CPU time. runLoadInChild starts the
// running binary again with a pipe on its standard output and parses the four numbers the child
// prints. runProgram runs any program with its output sent to a file, and takes time, CPU and peak
// memory from wait4. Both pass environ on, so children inherit this environment, and both throw
// std::runtime_error on failure.
extern char **environ;

long residentPeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 tests only the prefix. stol skips the leading blanks and stops at "
        // kB", so "VmHWM:   10240 kB" gives 10240.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

double processCpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

LoadFigures runLoadInChild(const std::vector<std::string> &arguments)
{
    int output[2];
    // O_CLOEXEC keeps both pipe ends out of the child. The dup2'd copy on standard output loses
    // the flag, so it stays open there.
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

    std::string program = "/proc/self/exe";
    std::vector<char *> argv{program.data()};
    // argv needs non-const char pointers, so the arguments are copied into strings that live until
    // posix_spawn has returned.
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read would never see end of file after the child
    // exits.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
    }

    std::string printed;
    char buffer[256];
    // Reads until end of file, retrying on EINTR and stopping on any other error. All output is
    // kept so it can go into the error message.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        printed.append(buffer, std::size_t(n));
    }
    close(output[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    LoadFigures load;
    std::istringstream figures(printed);
    // A signal, a nonzero exit or fewer than four parsed numbers all throw, with the child's
    // output attached.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || !(figures >> load.beforeKiB >> load.peakKiB >> load.seconds >> load.cpuSeconds))
        throw std::runtime_error("the child that loads failed: " + printed);
    return load;
}

ChildRun runProgram(const std::string &program, std::vector<std::string> arguments, const std::string &output,
                    int most)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // most lets a nonzero exit pass: with most = 1, exit status 1 still counts as success. wait4
    // fills usage for this child alone.
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > most)
        throw std::runtime_error(program + " failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // User and system seconds and microseconds are summed separately before converting. Linux
    // gives ru_maxrss in KiB, so dividing by 1024 yields MiB.
    return {took.count(),
            double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            double(usage.ru_maxrss) / 1024};
}
