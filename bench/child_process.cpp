/*
 * Starts a program with posix_spawnp, feeds it its input through a pipe and waits for its end
 * under a time limit. The constructor does all of the starting: it builds the environment and the
 * redirections, spawns, and writes the input before it returns. Wait then polls a pidfd until the
 * process ends and reaps it with wait4, which yields the status and the peak memory. The flag
 * reaped_, shared by Wait and the destructor, records whether the pid is still this object's to
 * signal.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace quorlan::bench {

namespace {

// The error is a parameter because posix_spawnp returns its own, while the other calls leave
// theirs in errno.
[[noreturn]] void Fail(const std::string& what, int error)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

std::string VariableName(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// An inherited variable that is also given anew is dropped first, so the child does not get the
// name twice. With A=1 and B=2 inherited, B removed and A=3 given, the result is A=3 alone.
std::vector<std::string> ChildEnvironment(const ChildStart& start)
{
    std::vector<std::string> left = start.removedVariables;
    for (const std::string& entry : start.environment)
        left.push_back(VariableName(entry));
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        if (std::find(left.begin(), left.end(), VariableName(*entry)) == left.end())
            result.emplace_back(*entry);
    }
    result.insert(result.end(), start.environment.begin(), start.environment.end());
    return result;
}

// What execve takes: pointers into the strings, then a null pointer.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    // These point into the caller's strings, which must stay unchanged and alive until the spawn
    // has returned.
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

void WriteAll(int fd, const std::string& text)
{
    // One write may take only part of the text, so this counts what has gone and the loop sends
    // the rest.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return; // the child ended without reading; its status tells
        done += static_cast<size_t>(written);
    }
}

} // namespace

bool ChildEnd::Succeeded() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildProcess::ChildProcess(const ChildStart& start) : name_(start.arguments.at(0))
{
    int input[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise never see its
    // input end. The copy made on descriptor 0 does not inherit the flag and stays open.
    if (pipe2(input, O_CLOEXEC) != 0)
        Fail("pipe", errno);
    FileActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), input[0], 0);
    posix_spawn_file_actions_addopen(actions.get(), 1, start.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(actions.get(), 2, start.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> arguments = start.arguments;
    std::vector<std::string> environment = ChildEnvironment(start);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);

    startedAt_ = Clock::now();
    const int spawned = posix_spawnp(&pid_, name_.c_str(), actions.get(), nullptr, argv.data(), envp.data());
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        Fail("cannot start " + name_, spawned);
    }
    // Through syscall(): this glibc's own wrapper lacks C linkage in C++.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    WriteAll(input[1], start.input);
    close(input[1]);
    if (pidFd_ < 0)
        Fail("pidfd_open", errno);
}

ChildProcess::~ChildProcess()
{
    // A reaped pid may already belong to another process, so it must not be signalled again.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (pidFd_ >= 0)
        close(pidFd_);
}

ChildEnd ChildProcess::Wait(std::chrono::milliseconds limit)
{
    // Fixed once, so that interrupted polls do not lengthen the limit.
    const auto deadline = Clock::now() + limit;
    pollfd ended{pidFd_, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A negative timeout would make poll wait for ever, hence the floor of 0.
        const int ready = poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0)
            break;
        if (ready < 0 && errno == EINTR)
            continue;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
        throw std::runtime_error(name_ + " did not end within " + std::to_string(limit.count()) + " ms");
    }
    ChildEnd end;
    // Taken before wait4, so that reaping is not counted in the run.
    end.at = Clock::now();
    rusage usage{};
    while (wait4(pid_, &end.status, 0, &usage) < 0) {
        if (errno != EINTR)
            Fail("wait4", errno);
    }
    reaped_ = true;
    end.peakKilobytes = usage.ru_maxrss;
    return end;
}

std::string LastMessages(const std::string& errorPath)
{
    constexpr std::streamoff kMost = 2000;
    std::ifstream file(errorPath, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    const std::streamoff size = file.tellg();
    // A file of 5000 bytes is read from 3000 on, one of 300 from its start.
    file.seekg(std::max<std::streamoff>(size - kMost, 0));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Run RunToEnd(const ChildStart& start, std::chrono::milliseconds limit)
{
    ChildProcess child(start);
    const ChildEnd end = child.Wait(limit);
    if (!end.Succeeded())
        throw std::runtime_error(child.Name() + " failed (wait status " + std::to_string(end.status)
                                 + "); its messages:\n" + LastMessages(start.errorPath));
    return {end.at - child.StartedAt(), end.peakKilobytes};
}

} // namespace quorlan::bench
