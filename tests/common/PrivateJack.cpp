#include "PrivateJack.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr char kJackd[] = "/usr/bin/jackd";
// A dummy-driver server is up in well under a second on an idle machine;
// the bound leaves room for a machine busy with a parallel test run.
constexpr int kStartTimeoutMs = 20000;
constexpr int kPollMs = 20;
// A busy machine can stall a client for longer than JACK's default
// timeout; the server must not throw clients out for it.
constexpr char kClientTimeoutMs[] = "5000";

std::string unique_server_name()
{
    static std::atomic<int> counter{0};
    return "tbx-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

void quiet(const char*)
{
}

}   // namespace

PrivateJack::PrivateJack()
    :
    fName(unique_server_name())
{
    if (!fDirectory.IsValid() || !IsInstalled())
        return;
    fEnvironment = std::make_unique<ScopedEnvironment>("JACK_DEFAULT_SERVER", fName);
    fServer = std::make_unique<ChildProcess>(std::vector<std::string>{kJackd, "--no-realtime",
        "-n", fName, "-t", kClientTimeoutMs, "-d", "dummy", "-r", std::to_string(kSampleRate),
        "-p", std::to_string(kPeriod)}, fDirectory / "jackd.log");
    fReady = fServer->Started() && WaitUntilReady();
}

PrivateJack::~PrivateJack()
{
    Stop();
    fEnvironment.reset();
}

bool PrivateJack::IsInstalled()
{
    return access(kJackd, X_OK) == 0;
}

pid_t PrivateJack::Pid() const
{
    return fServer != nullptr ? fServer->Pid() : -1;
}

std::string PrivateJack::Log() const
{
    return fServer != nullptr ? fServer->Log() : "jackd was not started";
}

void PrivateJack::Stop()
{
    if (fServer == nullptr)
        return;
    fServer->Stop();
    RemoveLeftovers();
    fReady = false;
}

JackClientPtr PrivateJack::OpenClient(const char* name) const
{
    jack_status_t status{};
    auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName);
    return JackClientPtr(jack_client_open(name, options, &status, fName.c_str()));
}

bool PrivateJack::WaitUntilReady()
{
    // Each failed attempt would print why; the waiting is the point here.
    jack_set_error_function(quiet);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    std::string probeName = "probe-" + fName;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!fServer->IsRunning())
            return false;
        if (OpenClient(probeName.c_str()) != nullptr)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool PrivateJack::WaitForPorts(const std::vector<std::string>& ports, int timeoutMs) const
{
    std::string probeName = "ports-" + fName;
    JackClientPtr probe = OpenClient(probeName.c_str());
    if (probe == nullptr)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        bool all = true;
        for (const std::string& port : ports)
            all = all && jack_port_by_name(probe.get(), port.c_str()) != nullptr;
        if (all)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void PrivateJack::RemoveLeftovers() const
{
    // The server's and its clients' semaphores and segments carry the
    // server name, which is unique to this object.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        std::string leaf = entry.path().filename().string();
        if (leaf.find("_" + fName + "_") != std::string::npos)
            std::filesystem::remove_all(entry.path(), error);
    }
}
