#pragma once
// A fresh directory for one test, removed with everything in it when the
// test ends, also when it fails.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tbx-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            fPath = pattern;
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    bool IsValid() const { return !fPath.empty(); }
    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& leaf) const { return fPath + "/" + leaf; }

private:
    std::string fPath;
};

// Sets an environment variable for a scope, or with std::nullopt clears it,
// and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name)
    {
        setenv(name, value.c_str(), 1);
    }
    ScopedEnvironment(const char* name, std::nullopt_t) : ScopedEnvironment(name)
    {
        unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (fHadValue)
            setenv(fName.c_str(), fOldValue.c_str(), 1);
        else
            unsetenv(fName.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    explicit ScopedEnvironment(const char* name) : fName(name)
    {
        if (const char* old = std::getenv(name)) {
            fHadValue = true;
            fOldValue = old;
        }
    }

    std::string fName;
    std::string fOldValue;
    bool fHadValue = false;
};
