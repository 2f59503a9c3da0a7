// Sequential callMethod round trips against the Sibelius Connect simulator on loopback:
// through WebSocketManager (request on the message thread, reply back on it) and, as the
// limit, through a bare synchronous WebSocket client sending the same frames.
// Counters: p50_us, p99_us (latency of one round trip) and calls_per_s.

#include "comm/WebSocketManager.h"
#include "hostsim/SibeliusConnectServer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>

namespace juce
{
// JUCE's own blocking dispatch of one message, as its message loop uses it: the reply is
// handled as soon as it is posted (runDispatchLoopUntil polls with 1 ms sleeps).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int roundTrips = 10000;

juce::var makeArgs (int size)
{
    if (size == 0)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("staffIndex", 5);
        object->setProperty ("name", "Flute");
        return juce::var (object);
    }

    return juce::String::repeatedString ("a", size);
}

struct NoTokenStore final : comm::ISessionTokenStore
{
    juce::String getToken() const override { return token; }
    void setToken (const juce::String& t) override { token = t; }
    juce::String token;
};

struct NoAlerts final : comm::IUserAlerts
{
    void showMessageBox (const juce::String&) override {}
};

void report (benchmark::State& state, std::vector<double>& micros, double totalSeconds)
{
    std::sort (micros.begin(), micros.end());
    const auto at = [&] (double q) { return micros[std::min (micros.size() - 1, (size_t) (q * (double) micros.size()))]; };
    state.counters["p50_us"] = at (0.50);
    state.counters["p99_us"] = at (0.99);
    state.counters["calls_per_s"] = (double) micros.size() / totalSeconds;
}

void scriptServer (hostsim::SibeliusConnectServer& s)
{
    s.setRecording (false);
    s.setReply ("TSL_Bench", "ping", { R"({"ok":true})", 0, false });
}

void WebSocketManagerRoundTrip (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    hostsim::SibeliusConnectServer host;
    scriptServer (host);
    NoTokenStore tokens;
    NoAlerts alerts;
    comm::WebSocketManager manager (tokens, alerts, "127.0.0.1", juce::String (host.getPort()));
    const auto args = makeArgs ((int) state.range (0));

    const auto roundTrip = [&]
    {
        bool answered = false;
        manager.invokePlugin ("TSL_Bench", "ping", args, [&answered] (const juce::var&) { answered = true; });
        while (! answered)
            juce::dispatchNextMessageOnSystemQueue (false);
    };

    for (int i = 0; i < 100; ++i)
        roundTrip();

    std::vector<double> micros;
    micros.reserve (roundTrips);
    const auto start = Clock::now();

    for (auto _ : state)
    {
        const auto before = Clock::now();
        roundTrip();
        const auto seconds = std::chrono::duration<double> (Clock::now() - before).count();
        micros.push_back (seconds * 1e6);
        state.SetIterationTime (seconds);
    }

    report (state, micros, std::chrono::duration<double> (Clock::now() - start).count());
}

void BareClientRoundTrip (benchmark::State& state)
{
    hostsim::SibeliusConnectServer host;
    scriptServer (host);
    hostsim::BareClient client (host.getPort());
    client.connect (comm::WebSocketSession::buildConnectMessage ({}));
    const auto message = comm::WebSocketSession::buildInvokeMessage ({ 1, "TSL_Bench", "ping", makeArgs ((int) state.range (0)), nullptr, nullptr });

    for (int i = 0; i < 100; ++i)
        client.call (message);

    std::vector<double> micros;
    micros.reserve (roundTrips);
    const auto start = Clock::now();

    for (auto _ : state)
    {
        const auto before = Clock::now();
        benchmark::DoNotOptimize (client.call (message));
        const auto seconds = std::chrono::duration<double> (Clock::now() - before).count();
        micros.push_back (seconds * 1e6);
        state.SetIterationTime (seconds);
    }

    report (state, micros, std::chrono::duration<double> (Clock::now() - start).count());
}
} // namespace

// Argument: 0 for a small object argument, else the length of a text argument.
BENCHMARK (WebSocketManagerRoundTrip)->Arg (0)->Arg (64 * 1024)->Iterations (roundTrips)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BareClientRoundTrip)->Arg (0)->Arg (64 * 1024)->Iterations (roundTrips)->UseManualTime()->Unit (benchmark::kMicrosecond);
