#pragma once
// A JACK client of the test's own that records one audio input: every
// sample, and for every period the system_time() at which the period was
// processed, so that a sample's moment in real time is known even when a
// busy machine makes the server late.

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

#include "PrivateJack.h"

class AudioRecorder {
public:
    AudioRecorder(const PrivateJack& jack, const std::string& clientName, size_t capacitySeconds);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    bool IsReady() const { return fReady; }
    // Connects the source port (e.g. "Klangwerk:left") to the input.
    bool Listen(const std::string& sourcePort);
    size_t RecordedSamples() const { return fRecorded.load(); }
    int SampleRate() const { return fSampleRate; }
    // Stops recording and closes the client; the recording stays.
    void Close();

    const std::vector<float>& Samples() const { return fSamples; }
    // The system_time() of a recorded sample.
    int64_t TimeOf(size_t sample) const;
    // The recorded sample that sounded at a system_time(): where the server
    // fell behind the system's clock, samples and real time part, and a
    // moment must be looked up, not counted from another sample.
    size_t SampleAt(int64_t time) const;
    // Whether some period in the span before the sample came later after
    // its predecessor than a period lasts plus the slack: the server
    // stalled there, and the moment the sample sounded says nothing about
    // the events that caused it.
    bool StalledBefore(size_t sample, int64_t span, int64_t slack) const;

private:
    struct Period {
        size_t firstSample;
        int64_t time;
    };

    static int Process(jack_nframes_t frames, void* data);

    JackClientPtr fClient;
    jack_client_t* fRawClient = nullptr;   // for the process thread
    jack_port_t* fPort = nullptr;
    int fSampleRate = 0;
    std::vector<float> fSamples;            // sized up front: no allocation in process
    std::vector<Period> fPeriods;
    std::atomic<size_t> fRecorded{0};
    std::atomic<size_t> fPeriodCount{0};
    bool fReady = false;
};
