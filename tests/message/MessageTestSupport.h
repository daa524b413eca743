#pragma once
// Helpers of the message tests: a deep comparison through the public API,
// a builder for hand-made flattened bytes, and byte streams with the awkward
// habits real streams have (short transfers, errors, no end).

#include <gtest/gtest.h>

#include <string>

#include "DataIO.h"
#include "Message.h"

namespace message_test {

// Empty when both messages hold the same code, fields (in order), types and
// values (compared byte for byte, nested messages recursively); otherwise
// where they first differ.
std::string Difference(const BMessage& a, const BMessage& b);

std::string Flattened(const BMessage& message);

// Builds flattened bytes field by field, so a test can write exactly the
// malformation it is about.
class FlatBuilder {
public:
    FlatBuilder& Header(uint16 major = 1, uint16 minor = 0, const char* magic = "TBXM");
    FlatBuilder& Body(uint32 what, uint32 fieldCount);
    // Type, flags, name and count of a field.
    FlatBuilder& Field(uint32 type, uint8 flags, const std::string& name, uint32 count);
    FlatBuilder& U8(uint8 value);
    FlatBuilder& U16(uint16 value);
    FlatBuilder& U32(uint32 value);
    FlatBuilder& Bytes(const std::string& bytes);
    // A length-prefixed value.
    FlatBuilder& Value(const std::string& bytes);

    const std::string& Data() const { return fData; }

private:
    std::string fData;
};

// Reads from a string, at most `chunk` bytes per call.
class StringReader : public BDataIO {
public:
    StringReader(std::string data, size_t chunk) : fData(std::move(data)), fChunk(chunk) {}
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

private:
    std::string fData;
    size_t fChunk;
    size_t fPosition = 0;
};

// Collects what is written, at most `chunk` bytes per call; fails once
// `failAfter` bytes have been taken.
class StringWriter : public BDataIO {
public:
    explicit StringWriter(size_t chunk, size_t failAfter = SIZE_MAX)
        : fChunk(chunk), fFailAfter(failAfter) {}
    ssize_t Read(void*, size_t) override { return B_NOT_ALLOWED; }
    ssize_t Write(const void* buffer, size_t size) override;
    const std::string& Data() const { return fData; }

private:
    size_t fChunk;
    size_t fFailAfter;
    std::string fData;
};

// A stream that never ends: `prefix`, then zeros for ever. Counts what it hands out.
class EndlessReader : public BDataIO {
public:
    explicit EndlessReader(std::string prefix) : fPrefix(std::move(prefix)) {}
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }
    uint64 BytesRead() const { return fRead; }

private:
    std::string fPrefix;
    uint64 fRead = 0;
};

// Hands out `data`, then fails with `error`.
class FailingReader : public BDataIO {
public:
    FailingReader(std::string data, status_t error) : fData(std::move(data)), fError(error) {}
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

private:
    std::string fData;
    status_t fError;
    size_t fPosition = 0;
};

}   // namespace message_test

#define EXPECT_SAME_MESSAGE(a, b) EXPECT_EQ(message_test::Difference((a), (b)), "")
