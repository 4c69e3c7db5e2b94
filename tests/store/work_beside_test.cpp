#include "platform/work_beside.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#ifdef __linux__
#include <sched.h>
#endif

namespace quorlan {
namespace {

TEST(WorkBeside, GivesTheResultOrRaisesTheErrorOfItsWork)
{
    WorkBeside<std::string> answered([] { return std::string("answer"); });
    EXPECT_EQ(answered.Get(), "answer");

    WorkBeside<int> failed([]() -> int { throw std::runtime_error("failed"); });
    EXPECT_THROW(failed.Get(), std::runtime_error);
}

#ifdef __linux__
// Moved off its starter's processor only to start: the work itself may run
// on every processor its starter may, or the thread would stay barred from one.
TEST(WorkBeside, RunsWhereverItsStarterMay)
{
    cpu_set_t starter;
    ASSERT_EQ(sched_getaffinity(0, sizeof starter, &starter), 0);
    WorkBeside<bool> same([&starter] {
        cpu_set_t own;
        return sched_getaffinity(0, sizeof own, &own) == 0 && CPU_EQUAL(&own, &starter);
    });
    EXPECT_TRUE(same.Get());
}
#endif

} // namespace
} // namespace quorlan
