/*
 * Answers whether another program's consumer still exists, letting its service catch up first.
 */
#include "SystemConsumer.h"

#include "MidiService.h"

SystemConsumer::SystemConsumer(const char* name, MidiService& service)
    :
    BMidiConsumer(name, false),
    fService(service)
{
}

SystemConsumer::~SystemConsumer() = default;

bool SystemConsumer::IsValid() const
{
    if (fGone.load())
        return false;
    // CatchUp can mark this very consumer gone, hence the second read.
    fService.CatchUp();
    return !fGone.load();
}
