#pragma once
// What the benchmarks that run real processes share: a process's CPU time
// and resident size from /proc, and a producer linked to a consumer found by
// name.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <MidiConsumer.h>
#include <MidiRoster.h>

#include "MIDIProducer.h"
#include "OS.h"

struct Usage {
    double residentKiB = 0;
    // Of that, the JACK server's shared memory that every client maps.
    double sharedKiB = 0;
    double cpuSeconds = 0;
    double OwnMiB() const { return (residentKiB - sharedKiB) / 1024; }
};

inline Usage usage_of(pid_t pid)
{
    Usage usage;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            usage.residentKiB = std::stod(line.substr(6));
        else if (line.rfind("RssShmem:", 0) == 0)
            usage.sharedKiB = std::stod(line.substr(9));
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return usage;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    if (values.size() > 13)
        usage.cpuSeconds = (std::stod(values[11]) + std::stod(values[12]))
            / static_cast<double>(sysconf(_SC_CLK_TCK));
    return usage;
}

// A new producer, linked to the first consumer of that name within 20 s
// (unlinked when none came); the caller releases it.
inline MIDIProducer* link_to(const char* name)
{
    auto* producer = new MIDIProducer;
    const bigtime_t deadline = system_time() + 20000000;
    while (system_time() < deadline) {
        int32 id = 0;
        while (BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id)) {
            const bool match = std::string(consumer->Name()) == name;
            if (match && producer->Connect(consumer) == B_OK) {
                consumer->Release();
                return producer;
            }
            consumer->Release();
        }
        snooze(100000);
    }
    return producer;
}
