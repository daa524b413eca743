#pragma once
// A desktop in memory: screens of a given size, no real windows. The display
// server does all window management and input routing itself, so this
// backend only keeps what a test wants to know (beeps, pointer visibility,
// the presents it was asked for) and lets the server's thread sleep until it
// has work. Input comes from the test desktop through the backend's feed
// (Backend::Feed()), reported from WaitForEvents() as a real window system's
// would be.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "Backend.h"

class VirtualBackend : public Backend {
public:
    explicit VirtualBackend(std::vector<BRect> screens);

    const char* Name() const override { return "virtual"; }
    bool IsVirtual() const override { return true; }
    status_t Open(BackendEvents* events) override;
    void Close() override;
    std::vector<BRect> Screens() override;
    // Every screen of the virtual desktop has the same scale.
    int32 ScaleFor(BRect) override { return fScale; }
    void CreateWindow(const BackendWindow&) override {}
    void UpdateWindow(const BackendWindow&, uint32) override {}
    void DestroyWindow(int32) override {}
    bool Present(const PresentJob& job) override;
    void WaitForEvents(bigtime_t timeout) override;
    void Wake() override;
    // Reports the move itself, as a system does after a warp.
    bool WarpPointer(BPoint where) override;
    void SetCursorVisible(bool visible) override { fCursorVisible = visible; }
    void Beep() override { fBeeps++; }
    int32 MouseButtonCount() override { return fButtonCount; }
    mouse_map MouseMap() override;
    uint32 CurrentWorkspace() override { return 1; }
    uint32 WindowWorkspaces(int32) override { return 1; }

    // For the test desktop; safe from any thread.
    void SetScreens(std::vector<BRect> screens);
    // The desktop's scale (1..3) for windows made from now on; windows that
    // exist already are told through WindowScaleChanged().
    void SetScale(int32 scale, const std::vector<int32>& existingWindows);
    int32 Scale() const { return fScale; }
    void SetMouse(int32 buttonCount, mouse_map map);
    int32 Beeps() const { return fBeeps; }
    bool CursorVisible() const { return fCursorVisible; }
    int64 Presents() const { return fPresents; }
    // The bounds of what the last present of the window carried.
    BRect LastPresented(int32 id) const;

private:
    BackendEvents* fEvents = nullptr;   // the server's; set in Open()
    mutable std::mutex fLock;
    std::condition_variable fWake;
    bool fWoken = false;
    std::vector<BRect> fScreens;
    mouse_map fMap{B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON};
    std::atomic<int32> fButtonCount{3};
    std::atomic<int32> fScale{1};
    std::atomic<int32> fBeeps{0};
    std::atomic<bool> fCursorVisible{true};
    std::atomic<int64> fPresents{0};
    std::map<int32, BRect> fLastPresented;   // under fLock
};
