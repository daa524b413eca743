// The song as playback engine: its construction with its ticker, its message
// handling, the play cursor and the notes it sends. The data operations are
// in model/Song.cpp.

#include "Song.h"

#include <algorithm>

#include <Application.h>
#include <OS.h>
#include <ScopedLock.h>

#include "MIDIProducer.h"
#include "MessageCodes.h"
#include "Ticker.h"

void Song::TickerQuitter::operator()(Ticker* ticker) const
{
    if (ticker->Lock())
        ticker->Quit();
}

Song::Song()
    : BLooper("Beat Song", 50, 100)
{
    fPlayList.fill(kEmptyEntry);
    fTicker.reset(new Ticker(this));
    {
        // Nobody else can reach the song yet; the lock is taken for the
        // operations' check.
        ScopedLock hold(this);
        Init();
        SetSpeed(kDefaultSpeed);
    }
    Run();
}

Song::~Song()
{
    Stop();
    fTicker.reset();
    fPattern.reset();
}

void Song::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgPlayPattern:
            PlayPattern();
            break;
        case kMsgPlaySong:
            PlaySong();
            break;
        case kMsgStop:
            Stop();
            break;
        case kMsgTick:
            HandleTick(message);
            break;
        default:
            break;
    }
}

void Song::PlayPattern()
{
    AssertLocked();
    // The step stays and the part follows the Pattern window; after a stop
    // (cursor -1) this is step 255, so the first tick wraps to step 0.
    fCursor = fCursor & 0xFF;
    fPlayMode = kPatternMode;
    StartPlaying();
}

void Song::PlaySong()
{
    AssertLocked();
    const bool playable = fActiveNr >= 0 && fActiveNr < kPlayListSize
        && fActiveNr <= fLastEntry && IsPlayablePart(fPlayList[fActiveNr]);
    if (!playable) {
        // Nothing to play at the active entry: the play buttons that already
        // switched are turned back through the application's stop.
        RequestEndOfSong();
        return;
    }
    fCursor = fPlayList[fActiveNr] * kStepsPerPart;
    fPlayMode = kSongMode;
    StartPlaying();
}

void Song::StartPlaying()
{
    fEndRequested = false;
    if (fTicker->Start() != B_OK) {
        // Without a clock nothing would ever play; the play buttons are
        // turned back as at the end of the song.
        RequestEndOfSong();
        return;
    }
    fPlaying = true;
}

void Song::Stop()
{
    AssertLocked();
    fCursor = -1;
    fTicker->Stop();
    fPlaying = false;
    fEndRequested = false;
    const bigtime_t now = system_time();
    for (int32 i = 0; i < fPattern->CountItems(); i++) {
        const PatternRow* row = fPattern->ItemAt(i);
        StopSound(row->fKey, row->fVelocity, now);
    }
}

void Song::SetSpeed(int32 speed)
{
    AssertLocked();
    fSpeed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    fTicker->SetDelay(kStepTimeBase / fSpeed);
}

void Song::SetActiveNr(int32 index)
{
    AssertLocked();
    if (index < 0 || index >= kPlayListSize)
        return;
    fActiveNr = index;
    if (fPlaying && fPlayMode == kSongMode && IsPlayablePart(fPlayList[index]))
        fCursor = fPlayList[index] * kStepsPerPart + (fCursor & 0xFF);
}

void Song::HandleTick(const BMessage* tick)
{
    AssertLocked();
    // Ticks still queued after a stop, or after the end of the song was
    // requested, play nothing.
    if (!fPlaying || fCursor == -1 || fEndRequested)
        return;
    UpdateCursor();
    if (fEndRequested)
        return;
    int64 deadline = 0;
    const bigtime_t stamp = tick->FindInt64(kTickDeadlineField, &deadline) == B_OK
        ? deadline + kOutputLatency
        : system_time();
    PlayAtCursor(stamp);
    fCursor += 1;
    UpdateCursor();
}

void Song::UpdateCursor()
{
    if (fPlayMode == kSongMode)
        UpdateSongCursor();
    else
        UpdatePatternCursor();
}

void Song::UpdatePatternCursor()
{
    fCursor = fPattern->fActivePart * kStepsPerPart + (fCursor & 0xFF);
}

void Song::UpdateSongCursor()
{
    const int32 active = fActiveNr;
    if (active >= 0 && active < kPlayListSize && IsPlayablePart(fPlayList[active])
        && (fCursor >> 8) == fPlayList[active])
        return;
    // The cursor has left the entry's part: on to the next entry that names
    // a part, or the end of the song.
    for (int32 next = std::max(active + 1, 0); next <= PlayListEnd(); next++) {
        if (IsPlayablePart(fPlayList[next])) {
            fActiveNr = next;
            fCursor = fPlayList[next] * kStepsPerPart;
            return;
        }
    }
    fActiveNr = 0;
    RequestEndOfSong();
}

void Song::RequestEndOfSong()
{
    // The stop itself comes back from the application, which also tells the
    // windows; until then the clock is silent.
    fEndRequested = true;
    fTicker->Stop();
    if (be_app != nullptr)
        be_app->PostMessage(kMsgStop);
}

int32 Song::PlayListEnd() const
{
    return std::min(fLastEntry, kPlayListSize - 1);
}

void Song::PlayAtCursor(bigtime_t time)
{
    if (fCursor < 0 || fCursor >= kNotesPerRow)
        return;
    // The notes of one step are simultaneous: they share one time stamp,
    // however long sending the ones before them took.
    for (int32 i = 0; i < fPattern->CountItems(); i++) {
        const PatternRow* row = fPattern->ItemAt(i);
        switch (row->fNotes[fCursor]) {
            case kStepNoteOn:
                PlaySound(row->fKey, row->fVelocity, time);
                break;
            case kStepNoteOff:
                StopSound(row->fKey, row->fVelocity, time);
                break;
            default:
                break;
        }
    }
}

void Song::PlaySound(int32 key, int32 velocity, bigtime_t time)
{
    StopSound(key, velocity, time);
    if (gMidiProducer == nullptr || key < 0 || key > 127)
        return;
    gMidiProducer->SprayNoteOn(kDrumChannel, static_cast<uint8>(key),
        static_cast<uint8>(ScaledVelocity(velocity)), time);
}

void Song::StopSound(int32 key, int32 velocity, bigtime_t time)
{
    // Keys outside the MIDI range name no note; rows loaded from foreign
    // files may carry them.
    if (gMidiProducer == nullptr || key < 0 || key > 127)
        return;
    gMidiProducer->SprayNoteOff(kDrumChannel, static_cast<uint8>(key),
        static_cast<uint8>(ScaledVelocity(velocity)), time);
}

int32 Song::ScaledVelocity(int32 velocity) const
{
    // Truncated toward zero, and kept a valid MIDI data byte whatever the
    // views left in fVolume.
    // Bounded before the conversion: a float beyond int32 has no integer
    // value to truncate to.
    const float scaled = velocity * fVolume;
    if (!(scaled > 0))
        return 0;
    return static_cast<int32>(std::min(scaled, 127.0f));
}
