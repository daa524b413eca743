#pragma once
// A test desktop with helpers to make windows whose views the test keeps.

#include <gtest/gtest.h>

#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

class WindowFixture : public ::testing::Test {
protected:
    // A shown window at `frame` with the views added to it, drawn and settled.
    template <typename... Views>
    BWindow* ShowWindow(BRect frame, uint32 flags, Views*... views)
    {
        auto* window = new BWindow(frame, "Test", B_TITLED_WINDOW, flags);
        (window->AddChild(views), ...);
        window->Show();
        EXPECT_TRUE(desktop.WaitIdle());
        return window;
    }

    // Runs `action` with the window locked, then settles.
    template <typename Action>
    void Locked(BWindow* window, Action action)
    {
        ASSERT_TRUE(window->Lock());
        action();
        window->Unlock();
        ASSERT_TRUE(desktop.WaitIdle());
    }

    TestDesktop desktop;
};
