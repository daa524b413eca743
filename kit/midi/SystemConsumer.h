#pragma once
// A consumer of another program, as one of the system services sees it. It
// belongs to its service; the registry holds one reference while the
// consumer is published. Once gone it stays invalid.

#include <atomic>

#include "MidiConsumer.h"

class MidiService;

class SystemConsumer : public BMidiConsumer {
public:
    SystemConsumer(const char* name, MidiService& service);

    MidiService& Service() const { return fService; }
    bool IsValid() const override;

    void MarkGone() { fGone.store(true); }
    bool IsGone() const { return fGone.load(); }

protected:
    ~SystemConsumer() override;

private:
    MidiService& fService;
    std::atomic<bool> fGone{false};
};
