#pragma once
// What a playback test needs around the song: an application that receives
// the song's stop requests (and, like the real one, can pass them back to
// the song), and the program's MIDI producer connected to an in-process
// consumer that captures every event.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include <Application.h>
#include <MidiLocalConsumer.h>

#include "MIDIProducer.h"
#include "MessageCodes.h"

struct MidiEvent {
    enum Kind : uint8 { kNoteOff, kNoteOn, kMark };
    Kind kind;
    uint8 channel;   // 0..15 as on the wire
    uint8 note;
    uint8 velocity;
    bigtime_t time = 0;

    // The time stamp is not part of what a test compares.
    bool operator==(const MidiEvent& other) const
    {
        return kind == other.kind && channel == other.channel && note == other.note
            && velocity == other.velocity;
    }
};

inline MidiEvent NoteOn(uint8 note, uint8 velocity) { return {MidiEvent::kNoteOn, 9, note, velocity}; }
inline MidiEvent NoteOff(uint8 note, uint8 velocity) { return {MidiEvent::kNoteOff, 9, note, velocity}; }

inline std::ostream& operator<<(std::ostream& out, const MidiEvent& event)
{
    const char* kinds[] = {"off", "on", "mark"};
    return out << kinds[event.kind] << "(ch " << int(event.channel) << ", " << int(event.note)
               << ", " << int(event.velocity) << ")";
}

class CaptureConsumer : public BMidiLocalConsumer {
public:
    CaptureConsumer() : BMidiLocalConsumer("capture") {}

    void NoteOn(uchar channel, uchar note, uchar velocity, bigtime_t time) override
    {
        Add({MidiEvent::kNoteOn, channel, note, velocity, time});
    }
    void NoteOff(uchar channel, uchar note, uchar velocity, bigtime_t time) override
    {
        Add({MidiEvent::kNoteOff, channel, note, velocity, time});
    }
    void ControlChange(uchar channel, uchar, uchar value, bigtime_t time) override
    {
        Add({MidiEvent::kMark, channel, 0, value, time});
    }

    // Waits until `count` note events (marks not counted) have arrived.
    bool WaitForNotes(size_t count, bigtime_t timeout)
    {
        std::unique_lock<std::mutex> hold(fLock);
        return fChanged.wait_for(hold, std::chrono::microseconds(timeout),
            [&] { return fNotes >= count; });
    }

    // Takes the events that arrived before the mark with `value`; false
    // when the mark did not come within `timeout`.
    bool TakeUntilMark(uint8 value, bigtime_t timeout, std::vector<MidiEvent>* taken)
    {
        std::unique_lock<std::mutex> hold(fLock);
        auto isMark = [&](const MidiEvent& e) { return e.kind == MidiEvent::kMark && e.velocity == value; };
        if (!fChanged.wait_for(hold, std::chrono::microseconds(timeout),
                [&] { return std::any_of(fEvents.begin(), fEvents.end(), isMark); }))
            return false;
        auto mark = std::find_if(fEvents.begin(), fEvents.end(), isMark);
        taken->assign(fEvents.begin(), mark);
        fEvents.erase(fEvents.begin(), mark + 1);
        fNotes = 0;
        for (const MidiEvent& e : fEvents)
            fNotes += e.kind != MidiEvent::kMark;
        return true;
    }

private:
    void Add(const MidiEvent& event)
    {
        std::lock_guard<std::mutex> hold(fLock);
        fEvents.push_back(event);
        fNotes += event.kind != MidiEvent::kMark;
        fChanged.notify_all();
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<MidiEvent> fEvents;
    size_t fNotes = 0;
};

// The application as far as the song sees it: it receives 'stop' when the
// playlist has played out and, when asked to, sends it back to the song.
class StopRequestApp : public BApplication {
public:
    StopRequestApp() : BApplication("application/x-vnd.tamborix-playback-test") {}

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgStop) {
            BApplication::MessageReceived(message);
            return;
        }
        std::lock_guard<std::mutex> hold(fLock);
        fStops++;
        if (fForwardTo != nullptr)
            fForwardTo->PostMessage(kMsgStop);
        fChanged.notify_all();
    }

    void ForwardStopsTo(BLooper* looper)
    {
        std::lock_guard<std::mutex> hold(fLock);
        fForwardTo = looper;
    }
    bool WaitForStops(int32 count, bigtime_t timeout)
    {
        std::unique_lock<std::mutex> hold(fLock);
        return fChanged.wait_for(hold, std::chrono::microseconds(timeout),
            [&] { return fStops >= count; });
    }
    int32 Stops()
    {
        std::lock_guard<std::mutex> hold(fLock);
        return fStops;
    }

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    int32 fStops = 0;
    BLooper* fForwardTo = nullptr;
};

// Runs the application's loop in a thread of its own for a test's life.
class RunningApp {
public:
    RunningApp() : fApp(new StopRequestApp), fThread([this] { fApp->Run(); }) {}
    ~RunningApp()
    {
        fApp->PostMessage(B_QUIT_REQUESTED);
        fThread.join();
    }
    StopRequestApp* operator->() const { return fApp.get(); }

private:
    std::unique_ptr<StopRequestApp> fApp;
    std::thread fThread;
};

// The program's producer as gMidiProducer, connected to a capturing consumer.
class CapturedMidi {
public:
    CapturedMidi() : fConsumer(new CaptureConsumer)
    {
        fConsumer->Register();
        gMidiProducer = new MIDIProducer;
        // Every test of the harness counts the notes this link carries.
        EXPECT_EQ(gMidiProducer->Connect(fConsumer.get()), B_OK);
    }
    ~CapturedMidi()
    {
        gMidiProducer->Disconnect();
        gMidiProducer->Release();
        gMidiProducer = nullptr;
        fConsumer->Unregister();
    }

    // Every event sprayed before this call, in order; the list starts empty
    // again afterwards.
    std::vector<MidiEvent> Take()
    {
        const uint8 mark = fNextMark++ & 0x7F;
        gMidiProducer->SprayControlChange(0, 0x77, mark);
        std::vector<MidiEvent> events;
        if (!fConsumer->TakeUntilMark(mark, 5000000, &events))
            events.push_back({MidiEvent::kMark, 0xFF, 0xFF, 0xFF});   // shows as a failure
        return events;
    }
    CaptureConsumer& Consumer() { return *fConsumer; }

private:
    std::unique_ptr<CaptureConsumer, BMidiEndpoint::Releaser> fConsumer;
    uint32 fNextMark = 0;
};
