// stack_gate_test.cpp -- the deep stacks' turns, against a small address
// space the test holds, each wait forced, not hoped for.

// A call that finds no room for a full stack while others hold theirs waits
// for one to be released; a smaller stack is taken only where none is held.

#include "platform/stack_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "target_limits.h"

using namespace evaluate::detail;

namespace
{

constexpr std::size_t full = 1024, smallest = 128;

// Stands in for the address space stacks are reserved from: starts a stack
// where it fits, and takes its room back once it is released.
class address_space
{
public:
    explicit address_space(std::size_t room) : room(room) {}

    // What stack_gate::enter is given: it notes each size asked for in asked.
    std::function<bool(std::size_t)> start(std::vector<std::size_t>& asked)
    {
        return [this, &asked](std::size_t size) {
            asked.push_back(size);
            const std::lock_guard lock(mutex);
            if (size > room)
                return false;
            room -= size;
            return true;
        };
    }

    // Returns a stack's room, then counts it released, as call_on_stack does.
    void release(stack_gate& gate, std::size_t size)
    {
        {
            const std::lock_guard lock(mutex);
            room += size;
        }
        gate.leave();
    }

private:
    std::mutex mutex;
    std::size_t room;
};

// Calls enter on a thread of its own, whose size the test reads once done.
class caller
{
public:
    caller(stack_gate& gate, address_space& space)
        : thread([this, &gate, &space] {
              size = gate.enter(full, smallest, space.start(asked));
              done = true;
          })
    {
    }
    ~caller() { join(); }

    void join()
    {
        if (thread.joinable())
            thread.join();
    }

    std::vector<std::size_t> asked;
    std::size_t size = 0;
    std::atomic<bool> done = false;

private:
    std::thread thread;
};

// Puts the gate on the heap, as the library's is, so that ThreadSanitizer
// watches every access; on the test's stack the optimised build hides some.
std::unique_ptr<stack_gate> new_gate()
{
    return std::make_unique<stack_gate>();
}

// Waits until waiting callers wait in enter, or a caller of callers is done,
// which none should be yet; returns true in the first case.
bool until_waiting(stack_gate& gate, std::size_t waiting, const std::vector<caller*>& callers)
{
    for (;;) {
        if (gate.callers_waiting() == waiting)
            return true;
        for (const caller* c : callers)
            if (c->done)
                return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Alone, a call takes the full stack where it fits, else the largest half,
// quarter and so on that fits, down to the smallest; else none.
TEST(stack_gate, with_no_stack_held_takes_the_largest_that_fits)
{
    struct case_ {
        std::size_t room;
        std::size_t size;
        std::vector<std::size_t> asked;
    };
    const case_ cases[] = {{full, full, {full}},
                           {full - 1, full / 2, {full, full / 2}},
                           {full / 3, full / 4, {full, full / 2, full / 4}},
                           {smallest - 1, 0, {full, full / 2, full / 4, full / 8}}};
    for (const case_& c : cases) {
        const std::unique_ptr<stack_gate> owned = new_gate();
        stack_gate& gate = *owned;
        address_space space(c.room);
        std::vector<std::size_t> asked;
        EXPECT_EQ(gate.enter(full, smallest, space.start(asked)), c.size) << c.room;
        EXPECT_EQ(asked, c.asked) << c.room;
    }
}

// With room for one full stack and a half, a second call waits for the
// first's stack and then takes a full one. With room for three quarters, the
// first holds a half; the second waits for it too, and takes a half only once
// none is held, as it would have alone.
TEST(stack_gate, a_call_waits_while_another_holds_the_room_it_needs)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    struct case_ {
        std::size_t room;
        std::size_t first;
        std::size_t second;
        std::vector<std::size_t> second_asked;
    };
    const case_ cases[] = {{full + full / 2, full, full, {full, full}},
                           {full / 2 + full / 4, full / 2, full / 2, {full, full, full / 2}}};
    for (const case_& c : cases) {
        SCOPED_TRACE(c.room);
        const std::unique_ptr<stack_gate> owned = new_gate();
        stack_gate& gate = *owned;
        address_space space(c.room);
        std::vector<std::size_t> first_asked;
        ASSERT_EQ(gate.enter(full, smallest, space.start(first_asked)), c.first);

        caller second(gate, space);
        ASSERT_TRUE(until_waiting(gate, 1, {&second}))
            << "the second call took " << second.size << " bytes without waiting";
        space.release(gate, c.first);
        second.join();
        EXPECT_EQ(second.size, c.second);
        EXPECT_EQ(second.asked, c.second_asked);
        space.release(gate, second.size);
    }
}

// Two calls wait for one held stack; released, it makes room for one of
// them, and the other goes on waiting until that one's is released.
TEST(stack_gate, waiting_calls_take_the_room_in_turn)
{
    if (const std::string unavailable = threads_unavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::unique_ptr<stack_gate> owned = new_gate();
    stack_gate& gate = *owned;
    address_space space(full + full / 2);
    std::vector<std::size_t> first_asked;
    ASSERT_EQ(gate.enter(full, smallest, space.start(first_asked)), full);

    caller second(gate, space), third(gate, space);
    ASSERT_TRUE(until_waiting(gate, 2, {&second, &third}))
        << "a call took " << (second.done ? second.size : third.size) << " bytes without waiting";
    space.release(gate, full);
    // One of the two takes the stack; the other, woken too or not yet, waits on.
    while (!second.done && !third.done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    caller& served = second.done ? second : third;
    caller& other = second.done ? third : second;
    EXPECT_EQ(served.size, full);
    EXPECT_EQ(served.asked, (std::vector<std::size_t>{full, full}));
    ASSERT_TRUE(until_waiting(gate, 1, {&other}))
        << "the other call took " << other.size << " bytes without waiting";
    space.release(gate, full);
    other.join();
    EXPECT_EQ(other.size, full);
    space.release(gate, full);
}

}  // namespace
