// Code page conversion and case handling on a few MB of mixed Polish text, whole and as the
// short field values the table engine converts one by one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

// Times the text functions on one shared input: a word list is cycled into about 4 MB of UTF-8,
// built at first use, and the benchmarks pass it on whole or cut into short fields. Anything a
// benchmark has to convert beforehand, such as the code page bytes for the way back, is made
// before its loop and stays out of the time. The whole-text benchmarks count the bytes of the
// measured call's input, so the same text weighs less as code page 1250 than as UTF-8.
const char* const kWords[] = {
    "rurociąg", "Łódź",  "studzienka", "przyłącze", "kanał",   "żeliwo", "średnica", "spadek",
    "węzeł",    "PCV",   "200",        "1,25",      "źródło",  "ulica",  "Gęślą",    "DN150",
    "ZAŻÓŁĆ",   "odcinek", "rzędna",   "terenu",    "–",       "m³",     "właz",     "kineta",
};

// About `bytes` of UTF-8 text, mostly ASCII with Polish letters as in real project data.
std::string MixedText(size_t bytes) {
  std::string s;
  // The loop overshoots by less than one word and its separator, which fit in the 32 spare bytes,
  // so the string never reallocates.
  s.reserve(bytes + 32);
  size_t i = 0;
  while (s.size() < bytes) {
    // 7 shares no factor with the 24 words and i / 5 shifts the cycle: i = 0 to 5 picks words 0,
    // 7, 14, 21, 4 and 12.
    s += kWords[(i * 7 + i / 5) % std::size(kWords)];
    s += (++i % 11 == 0) ? '\n' : ' ';
  }
  return s;
}

const std::string& Utf8Text() {
  static const std::string s = MixedText(4 << 20);
  return s;
}

std::vector<std::string> Fields() {
  std::vector<std::string> f;
  const std::string& s = Utf8Text();
  // 50,000 slices of 40 bytes use 2,000,000 of the 4,194,304 bytes, so the count limit ends the
  // loop.
  for (size_t pos = 0; pos + 40 < s.size() && f.size() < 50000; pos += 40)
    f.push_back(text::Utf8Truncate(s.substr(pos, 40), 30));
  return f;
}

void BM_Utf8ToCp1250(benchmark::State& state) {
  const std::string& in = Utf8Text();
  for (auto _ : state) benchmark::DoNotOptimize(text::Utf8ToCp1250(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Utf8ToCp1250);

void BM_Cp1250ToUtf8(benchmark::State& state) {
  const std::string in = text::Utf8ToCp1250(Utf8Text());
  for (auto _ : state) benchmark::DoNotOptimize(text::Cp1250ToUtf8(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Cp1250ToUtf8);

void BM_Utf8ToCp852(benchmark::State& state) {
  const std::string& in = Utf8Text();
  for (auto _ : state) benchmark::DoNotOptimize(text::Utf8ToCp852(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Utf8ToCp852);

void BM_Cp852ToUtf8(benchmark::State& state) {
  const std::string in = text::Utf8ToCp852(Utf8Text());
  for (auto _ : state) benchmark::DoNotOptimize(text::Cp852ToUtf8(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Cp852ToUtf8);

// Field by field, as rows are read and written.
void BM_FieldsRoundTripCp1250(benchmark::State& state) {
  const std::vector<std::string> fields = Fields();
  std::vector<std::string> raw;
  for (const auto& f : fields) raw.push_back(text::Utf8ToCp1250(f));
  int64_t bytes = 0;
  for (const auto& f : fields) bytes += int64_t(f.size());
  for (auto _ : state) {
    for (size_t i = 0; i < fields.size(); ++i) {
      benchmark::DoNotOptimize(text::Utf8ToCp1250(fields[i]));
      benchmark::DoNotOptimize(text::Cp1250ToUtf8(raw[i]));
    }
  }
  // One item is a field converted both ways, while its UTF-8 bytes are counted once.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fields.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_FieldsRoundTripCp1250);

void BM_PolishUpper(benchmark::State& state) {
  const std::string& in = Utf8Text();
  for (auto _ : state) benchmark::DoNotOptimize(text::PolishUpper(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_PolishUpper);

void BM_EqualsIgnoreCase(benchmark::State& state) {
  const std::string& a = Utf8Text();
  // The two sides differ in case from the first letter on, so plain byte equality cannot settle
  // the comparison.
  const std::string b = text::PolishUpper(a);
  for (auto _ : state) benchmark::DoNotOptimize(text::EqualsIgnoreCase(a, b));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_EqualsIgnoreCase);

void BM_Utf8Length(benchmark::State& state) {
  const std::string& in = Utf8Text();
  for (auto _ : state) benchmark::DoNotOptimize(text::Utf8Length(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Utf8Length);

}  // namespace

BENCHMARK_MAIN();
