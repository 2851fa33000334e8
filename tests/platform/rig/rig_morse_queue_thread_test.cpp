// The radio keyer's queue between the tick level and the rig thread, without a lock: what one
// thread pushes the other takes in order, and a stop drops what was queued before it only.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/rig/rig_morse_queue.h"

using platform::RigMorseQueue;

TEST(RigMorseQueueThread, WhatIsPushedIsTakenInOrder) {
    RigMorseQueue queue;
    constexpr int Count = 20000;
    std::string taken;
    std::thread consumer([&] {
        RigMorseQueue::Entry entry;
        while (taken.size() < static_cast<std::size_t>(Count)) {
            if (queue.Pop(entry)) {
                taken += entry.character;
                EXPECT_EQ(entry.speedWpm, static_cast<std::uint8_t>(20 + (entry.character - 'A')));
            } else {
                std::this_thread::yield();
            }
        }
    });
    std::string pushed;
    for (int i = 0; i < Count; ++i) {
        const char character = static_cast<char>('A' + i % 26);
        while (!queue.Push(character, static_cast<std::uint8_t>(20 + i % 26))) {
            std::this_thread::yield();
        }
        pushed += character;
    }
    consumer.join();
    EXPECT_EQ(taken, pushed);
}

TEST(RigMorseQueueThread, AStopDropsOnlyWhatCameBeforeIt) {
    RigMorseQueue queue;
    for (char c : std::string("CQ TEST")) {
        ASSERT_TRUE(queue.Push(c, 32));
    }
    queue.Stop();
    ASSERT_TRUE(queue.Push('E', 32));
    std::uint32_t stops = 0;
    std::thread consumer([&] {
        stops = queue.Stops();
        queue.SkipStopped();
    });
    consumer.join();
    EXPECT_EQ(stops, 1U);
    RigMorseQueue::Entry entry;
    ASSERT_TRUE(queue.Pop(entry));
    EXPECT_EQ(entry.character, 'E');
    EXPECT_FALSE(queue.Pop(entry));
    // A full queue refuses more.
    for (std::uint32_t i = 0; i < RigMorseQueue::Capacity; ++i) {
        EXPECT_TRUE(queue.Push('T', 32));
    }
    EXPECT_FALSE(queue.Push('T', 32));
}
