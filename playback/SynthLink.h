#pragma once
// The program's link to its synthesizer: the consumer named "Klangwerk"
// (the whole name, compared exactly), offered by the synthesizer program.

class MIDIProducer;

inline constexpr char kKlangwerkSignature[] = "application/x-vnd.kelvan-klangwerk";
inline constexpr char kKlangwerkConsumerName[] = "Klangwerk";

// Keeps the producer connected to a valid "Klangwerk" consumer. When one of
// the producer's connections is such a consumer, the link stands and nothing
// happens. Otherwise every consumer the roster knows is looked at, and each
// valid "Klangwerk" is connected in turn, so the last one found (the most
// recent to appear) stays connected. Every endpoint it got is released; the
// producer keeps its own reference to the one it connected to.
// Returns whether the producer is linked afterwards.
bool FindKlangwerk(MIDIProducer* producer);
