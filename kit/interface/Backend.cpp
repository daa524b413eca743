/*
 * Gives a backend its input feed, whose callback calls Wake().
 */
#include "Backend.h"

Backend::Backend()
    : fFeed(std::make_unique<InputFeed>([this] { Wake(); }))
{
}

Backend::~Backend() = default;
