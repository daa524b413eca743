/*
 * Records one JACK input into buffers sized up front and notes the system time of every stored
 * period, so that samples and moments can be converted both ways. The constructor opens the
 * client, prepares buffers and port and only then activates it; Listen connects a source
 * afterwards. JACK's process thread fills the buffers and then raises two atomic counters, which
 * the lookups read to know how far the data is valid.
 */
#include "AudioRecorder.h"

#include <algorithm>

#include <OS.h>

AudioRecorder::AudioRecorder(const PrivateJack& jack, const std::string& clientName,
    size_t capacitySeconds)
    :
    fClient(jack.OpenClient(clientName.c_str())),
    fRawClient(fClient.get())
{
    if (fClient == nullptr)
        return;
    fSampleRate = static_cast<int>(jack_get_sample_rate(fRawClient));
    fSamples.assign(capacitySeconds * fSampleRate, 0.0f);
    // One extra entry covers the remainder when the capacity is not a whole number of periods.
    fPeriods.resize(fSamples.size() / PrivateJack::kPeriod + 1);
    fPort = jack_port_register(fRawClient, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (fPort == nullptr)
        return;
    jack_set_process_callback(fRawClient, Process, this);
    fReady = jack_activate(fRawClient) == 0;
}

AudioRecorder::~AudioRecorder()
{
    Close();
}

bool AudioRecorder::Listen(const std::string& sourcePort)
{
    return fReady && jack_connect(fRawClient, sourcePort.c_str(), jack_port_name(fPort)) == 0;
}

void AudioRecorder::Close()
{
    fClient.reset();
    fReady = false;
}

int64_t AudioRecorder::TimeOf(size_t sample) const
{
    size_t count = fPeriodCount.load();
    // Finds the first period that starts after the sample; the one before it holds the sample. At
    // 48000 Hz, 480 samples into that period add 10000 microseconds.
    auto after = std::upper_bound(fPeriods.begin(), fPeriods.begin() + count, sample,
        [](size_t value, const Period& period) { return value < period.firstSample; });
    if (after == fPeriods.begin())
        return 0;
    const Period& period = *(after - 1);
    return period.time + static_cast<int64_t>(sample - period.firstSample) * 1000000 / fSampleRate;
}

size_t AudioRecorder::SampleAt(int64_t time) const
{
    size_t count = fPeriodCount.load();
    auto after = std::upper_bound(fPeriods.begin(), fPeriods.begin() + count, time,
        [](int64_t value, const Period& period) { return value < period.time; });
    if (after == fPeriods.begin())
        return 0;
    const Period& period = *(after - 1);
    const size_t sample = period.firstSample
        + static_cast<size_t>((time - period.time) * fSampleRate / 1000000);
    return std::min(sample, fRecorded.load());
}

bool AudioRecorder::StalledBefore(size_t sample, int64_t span, int64_t slack) const
{
    const int64_t period = int64_t(PrivateJack::kPeriod) * 1000000 / fSampleRate;
    const int64_t end = TimeOf(sample);
    size_t count = fPeriodCount.load();
    for (size_t i = 1; i < count; i++) {
        // Skips pairs of periods that lie wholly outside the span; a gap reaching into it from
        // either side still counts.
        if (fPeriods[i].time < end - span || fPeriods[i - 1].time > end)
            continue;
        if (fPeriods[i].time - fPeriods[i - 1].time > period + slack)
            return true;
    }
    return false;
}

int AudioRecorder::Process(jack_nframes_t frames, void* data)
{
    auto* self = static_cast<AudioRecorder*>(data);
    int64_t now = system_time();
    size_t first = self->fRecorded.load();
    size_t period = self->fPeriodCount.load();
    // A period that does not fit is dropped whole, so the recording ends on a period boundary.
    if (first + frames > self->fSamples.size() || period >= self->fPeriods.size())
        return 0;
    auto* input = static_cast<const float*>(jack_port_get_buffer(self->fPort, frames));
    std::copy(input, input + frames, self->fSamples.begin() + first);
    self->fPeriods[period] = {first, now};
    // The period is published before its samples, so whoever sees the new sample count also finds
    // the period that TimeOf needs.
    self->fPeriodCount.store(period + 1);
    self->fRecorded.store(first + frames);
    return 0;
}
