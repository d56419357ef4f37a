// Costs of serial records. The system snapshot's pattern (every "Font" entry removed, then Font1
// to FontN written with SimpleAddSerial) for N = 100, 500 and 2000 in a databank that also holds
// 50 other entries, per record: time and bytes written. And NextFreeSerial / AppendSerial with
// and without the serial cache.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchmarkStore.h"
#include "databank/Data.h"
#include "platform/Platform.h"
#include "platform/testing/ModuleState.h"
#include "platform/testing/TestHost.h"

namespace {

const std::string kBank = "C:\\Data\\serials.txt";

// 50 entries that are no serial records, then the records prefix1..prefixN.
std::string DatabankOf(int records, const std::string& prefix) {
  std::string content;
  for (int other = 1; other <= 50; ++other) {
    content +=
        "Setting " + std::to_string(other) + "=Value of setting " + std::to_string(other) + "\r\n";
  }
  for (int record = 1; record <= records; ++record) {
    content +=
        prefix + std::to_string(record) + "=Typeface number " + std::to_string(record) + "\r\n";
  }
  return content;
}

// A fresh store over a fresh temporary drive, holding the benchmark databank.
struct Store : BenchmarkStore {
  explicit Store(const std::string& content) : BenchmarkStore(kBank, content) {}

  // Reports per record: bytes written and file calls, and records per second as the rate.
  void ReportPerRecord(benchmark::State& state, int64_t recordsPerIteration) {
    const platform::testing::FileCallCounts& counts = host.Counts();
    double records = static_cast<double>(state.iterations() * recordsPerIteration);
    state.counters["bytes written/record"] = static_cast<double>(counts.bytesWritten) / records;
    state.counters["opens/record"] = counts.open / records;
    state.counters["renames/record"] = (counts.rename + counts.replace) / records;
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(recordsPerIteration),
                                                     benchmark::Counter::kIsIterationInvariantRate);
  }
};

// ---- The snapshot pattern ----

void SnapshotPattern(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Store store(DatabankOf(records, "Font"));
  store.host.ResetCounts();
  for (auto _ : state) {
    Data::RemoveAllSerials(kBank, "Font");
    for (int record = 1; record <= records; ++record) {
      Data::SimpleAddSerial(kBank, "Font", "Typeface number " + std::to_string(record), record);
    }
  }
  store.ReportPerRecord(state, records);
}
BENCHMARK(SnapshotPattern)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// For comparison, the same records written over a list that is still there: every record's
// removal then finds its old line and rewrites the whole databank, as each one did before a
// rewrite that changes nothing was skipped.
void SnapshotOverOldList(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Store store(DatabankOf(records, "Font"));
  store.host.ResetCounts();
  for (auto _ : state) {
    for (int record = 1; record <= records; ++record) {
      Data::SimpleAddSerial(kBank, "Font", "Typeface number " + std::to_string(record), record);
    }
  }
  store.ReportPerRecord(state, records);
}
BENCHMARK(SnapshotOverOldList)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// ---- NextFreeSerial ----

// Repeated NextFreeSerial of a list of N records; without the cache every call probes 1..N+1.
void NextFreeSerial(benchmark::State& state, bool serialCache) {
  const int records = static_cast<int>(state.range(0));
  Store store(DatabankOf(records, "Font"));
  store.host.ResetCounts();
  for (auto _ : state) {
    if (!serialCache) Data::ForgetSerialCacheForTests();
    benchmark::DoNotOptimize(Data::NextFreeSerial(kBank, "Font"));
  }
  store.ReportPerRecord(state, 1);
}
void NextFreeSerialCached(benchmark::State& state) {
  NextFreeSerial(state, true);
}
void NextFreeSerialUncached(benchmark::State& state) {
  NextFreeSerial(state, false);
}
BENCHMARK(NextFreeSerialCached)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(NextFreeSerialUncached)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// ---- AppendSerial ----

// A run of 20 appends to a list of N records. The databank is restored outside the timing and,
// with the cache, its number is probed there once, so the figures show the appends alone.
void AppendSerial(benchmark::State& state, bool serialCache) {
  constexpr int kAppends = 20;
  const int records = static_cast<int>(state.range(0));
  const std::string content = DatabankOf(records, "Font");
  Store store(content);
  platform::testing::FileCallCounts timed;
  for (auto _ : state) {
    state.PauseTiming();
    store.host.WriteFileBytes(kBank, content);  // fixture writes go around the counted calls
    Data::ClearCaches();
    if (serialCache) Data::NextFreeSerial(kBank, "Font");
    store.host.ResetCounts();
    state.ResumeTiming();
    for (int append = 0; append < kAppends; ++append) {
      if (!serialCache) Data::ForgetSerialCacheForTests();
      Data::AppendSerial(kBank, "Font", "Appended typeface");
    }
    timed.open += store.host.Counts().open;
    timed.rename += store.host.Counts().rename + store.host.Counts().replace;
    timed.bytesWritten += store.host.Counts().bytesWritten;
  }
  double appends = static_cast<double>(state.iterations() * kAppends);
  state.counters["bytes written/record"] = static_cast<double>(timed.bytesWritten) / appends;
  state.counters["opens/record"] = timed.open / appends;
  state.counters["renames/record"] = timed.rename / appends;
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kAppends),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
void AppendSerialCached(benchmark::State& state) {
  AppendSerial(state, true);
}
void AppendSerialUncached(benchmark::State& state) {
  AppendSerial(state, false);
}
BENCHMARK(AppendSerialCached)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendSerialUncached)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
