#pragma once

#include <functional>
#include <future>
#include <thread>

namespace quorlan {

// Starts WORK on a thread of its own that runs beside the calling thread
// from its first instruction: a thread the GUI thread starts to take work
// off it must not wait for, and then share, the GUI thread's processor.
std::thread StartBeside(std::function<void()> work);

// The result of WORK run by StartBeside. Destroyed, it waits for the thread,
// as the future of std::async does.
template <class Result>
class WorkBeside {
public:
    template <class Work>
    explicit WorkBeside(Work work)
        : task_(std::move(work)), result_(task_.get_future()), thread_(StartBeside([this] { task_(); }))
    {}
    ~WorkBeside()
    {
        if (thread_.joinable())
            thread_.join();
    }
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    // Waits for the work and gives its result, or raises its exception; once.
    Result Get()
    {
        if (thread_.joinable())
            thread_.join();
        return result_.get();
    }

private:
    std::packaged_task<Result()> task_;
    std::future<Result> result_;
    std::thread thread_;
};

} // namespace quorlan
