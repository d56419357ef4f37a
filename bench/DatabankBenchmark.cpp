// Operations per second of Query and Set, beside the floors measured in the same run: a bare stat
// of the same file, and opening it, reading to the same line and closing it. Counters give the
// file calls of one operation (stats/op, opens/op, bytes written/op).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchmarkStore.h"
#include "databank/Data.h"
#include "platform/Platform.h"
#include "platform/testing/TestHost.h"

namespace {

const std::string kBank = "C:\\Data\\bench.txt";

// A databank of `lines` entries "Key<n>=Value number <n>", the benchmark's key on line `keyLine`.
std::string DatabankOf(int lines, int keyLine, const std::string& keyValue) {
  std::string content;
  for (int line = 1; line <= lines; ++line) {
    if (line == keyLine) {
      content += "Bench key=" + keyValue + "\r\n";
    } else {
      content += "Key" + std::to_string(line) + "=Value number " + std::to_string(line) + "\r\n";
    }
  }
  return content;
}

// A fresh store over a fresh temporary drive, holding the benchmark databank.
struct Store : BenchmarkStore {
  explicit Store(const std::string& content) : BenchmarkStore(kBank, content) {}

  // Reports the file calls per operation made while the benchmark's loop ran.
  void ReportCalls(benchmark::State& state) {
    const platform::testing::FileCallCounts& counts = host.Counts();
    double iterations = static_cast<double>(state.iterations());
    state.counters["stats/op"] = counts.stat / iterations;
    state.counters["opens/op"] = counts.open / iterations;
    state.counters["bytes written/op"] = static_cast<double>(counts.bytesWritten) / iterations;
  }
};

// ---- Floors ----

void FloorStat(benchmark::State& state) {
  Store store(DatabankOf(1000, 1, "v"));
  for (auto _ : state) benchmark::DoNotOptimize(platform::Stat(kBank));
}
BENCHMARK(FloorStat);

void FloorOpenReadToLineClose(benchmark::State& state) {
  Store store(DatabankOf(1000, 1, "v"));
  int64_t lines = state.range(0);
  std::string line;
  for (auto _ : state) {
    auto file = platform::Open(kBank, platform::OpenMode::Read);
    for (int64_t read = 0; read < lines && file->ReadLine(line); ++read) {
    }
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(FloorOpenReadToLineClose)->Arg(1)->Arg(100)->Arg(1000);

// ---- Query ----

void QueryFromCache(benchmark::State& state) {
  Store store(DatabankOf(1000, 1000, "v"));
  Data::Query(kBank, "Bench key");
  store.host.ResetCounts();
  for (auto _ : state) benchmark::DoNotOptimize(Data::Query(kBank, "Bench key"));
  store.ReportCalls(state);
}
BENCHMARK(QueryFromCache);

void QueryFromFile(benchmark::State& state) {
  Store store(DatabankOf(1000, static_cast<int>(state.range(0)), "v"));
  Data::SetCachingOff(true);
  for (auto _ : state) benchmark::DoNotOptimize(Data::Query(kBank, "Bench key"));
  store.ReportCalls(state);
}
BENCHMARK(QueryFromFile)->Arg(1)->Arg(100)->Arg(1000);

// ---- Set ----

void SetRecordedFromCache(benchmark::State& state) {
  Store store(DatabankOf(1000, 100, "v"));
  Data::Set(kBank, "Bench key", "v");
  store.host.ResetCounts();
  for (auto _ : state) Data::Set(kBank, "Bench key", "v");
  store.ReportCalls(state);
}
BENCHMARK(SetRecordedFromCache);

void SetRecordedByScan(benchmark::State& state) {
  Store store(DatabankOf(1000, 100, "v"));
  Data::SetWriteCacheOff(true);
  for (auto _ : state) Data::Set(kBank, "Bench key", "v");
  store.ReportCalls(state);
}
BENCHMARK(SetRecordedByScan);

void SetInPlace(benchmark::State& state) {
  Store store(DatabankOf(1000, 100, "first"));
  const std::string values[] = {"first", "other"};
  size_t turn = 0;
  for (auto _ : state) Data::Set(kBank, "Bench key", values[++turn % 2]);
  store.ReportCalls(state);
}
BENCHMARK(SetInPlace);

// Appends a new key to a file of 100 to 200 lines (the file is put back every 100 appends).
void SetAppend(benchmark::State& state) {
  const std::string content = DatabankOf(100, 1, "v");
  Store store(content);
  int appended = 0;
  for (auto _ : state) {
    if (appended == 100) {
      state.PauseTiming();
      store.host.WriteFileBytes(kBank, content);
      appended = 0;
      state.ResumeTiming();
    }
    Data::Set(kBank, "New key " + std::to_string(appended++), "v");
  }
  store.ReportCalls(state);
}
BENCHMARK(SetAppend);

// A value that does not fit: the whole file is rewritten (the file is put back each time).
void SetRewrite(benchmark::State& state) {
  const std::string content = DatabankOf(static_cast<int>(state.range(0)), 50, "v");
  Store store(content);
  for (auto _ : state) {
    state.PauseTiming();
    store.host.WriteFileBytes(kBank, content);
    state.ResumeTiming();
    Data::Set(kBank, "Bench key", "a value that does not fit");
  }
  store.ReportCalls(state);
}
BENCHMARK(SetRewrite)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
