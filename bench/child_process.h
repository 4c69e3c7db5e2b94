#pragma once

// A program the frame benchmarks start and wait for, timed from the moment
// before it is spawned to the moment its end is seen, with its peak memory
// as the kernel counts it (wait4's ru_maxrss).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quorlan::bench {

using Clock = std::chrono::steady_clock;

struct ChildStart {
    std::vector<std::string> arguments; // the program first
    std::vector<std::string> environment; // NAME=value, over the bench's own
    std::vector<std::string> removedVariables; // names left out of the bench's own
    std::string input; // written to standard input, which is then closed
    std::string outputPath = "/dev/null";
    std::string errorPath = "/dev/null";
};

struct ChildEnd {
    int status = 0; // as wait4 gives it
    long peakKilobytes = 0; // ru_maxrss
    Clock::time_point at;

    bool Succeeded() const;
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildStart& start);
    // Kills and reaps a child still running, so none outlives the bench.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    Clock::time_point StartedAt() const { return startedAt_; }
    std::string Name() const { return name_; }

    // Waits at most the limit; a child still running then is killed and the
    // wait throws, naming the program.
    ChildEnd Wait(std::chrono::milliseconds limit);

private:
    std::string name_;
    pid_t pid_ = -1;
    int pidFd_ = -1;
    bool reaped_ = false;
    Clock::time_point startedAt_;
};

// A whole run of a program: from the moment before it was spawned to its end.
struct Run {
    Clock::duration elapsed{};
    long peakKilobytes = 0;
};

// Starts the program and waits for its end; one that fails or outlives the
// limit throws with the messages it left.
Run RunToEnd(const ChildStart& start, std::chrono::milliseconds limit);

// The end of what a program wrote to its messages' file, for a failure's
// report: the bench's files go with it.
std::string LastMessages(const std::string& errorPath);

} // namespace quorlan::bench
