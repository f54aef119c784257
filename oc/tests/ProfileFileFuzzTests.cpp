// The profile-file reader fuzzed under Wine with real files: thousands of mutated
// profile files, each read by ReadProfileFileValue, whose answer must be the one the
// format gives (the model below) and must come at once. The mutator is seeded, so a
// failure repeats; every input that ever failed is kept in
// fuzz/regressions/profile-file and read first. ZR_FUZZ_RUNS sets the number of
// mutated files (scripts/fuzz.sh runs many more than the test command) and
// ZR_FUZZ_SEED the seed.
#include "oc/ProfileFiles.h"
#include "oc/tests/ScratchProfileFolder.h"
#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned DefaultRuns = 3000;
constexpr uint32_t DefaultSeed = 0x0C0FFEE5;
// Far longer than reading a small file takes: an answer this late is a hang.
constexpr auto HangLimit = std::chrono::seconds(2);

unsigned FromEnvironment(const char* name, unsigned fallback) {
  char text[32] = {};
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
  if (length == 0 || length >= sizeof text) return fallback;
  return static_cast<unsigned>(std::strtoul(text, nullptr, 0));
}

uint32_t WordAt(const std::string& bytes, size_t at) {
  uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

// What the format gives for a file of these bytes: the value index of the first
// frequency record among the whole records counted, in a file of version 0 or 1.
uint32_t ModelValue(const std::string& bytes) {
  if (bytes.size() < 12 || WordAt(bytes, 4) > 1) return 0;
  const uint64_t count = WordAt(bytes, 8);
  for (uint64_t i = 0; i < count && 12 + 8 * (i + 1) <= bytes.size(); ++i) {
    if (WordAt(bytes, 12 + 8 * i) == FrequencyItemId) return WordAt(bytes, 12 + 8 * i + 4);
  }
  return 0;
}

std::string Bytes(const std::vector<uint32_t>& words) {
  return std::string(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(uint32_t));
}

std::vector<std::string> Seeds() {
  return {
      Bytes({0, 1, 2, 0x03000010, 0, FrequencyItemId, 121}),
      Bytes({7, 0, 1, FrequencyItemId, 101}),
      Bytes({7, 1, 3, 0x03000010, 5, 0x0B000001, 0x8000, FrequencyItemId, 67}),
      Bytes({7, 1, 2, FrequencyItemId, 30, FrequencyItemId, 40}),
      Bytes({7, 2, 1, FrequencyItemId, 121}),
      Bytes({7, 1, 0}),
      std::string(),
  };
}

void Mutate(std::string& file, std::mt19937& random) {
  auto pick = [&random](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  static const uint32_t kWords[] = {0, 1, 2, 3, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, FrequencyItemId, FrequencyItemId + 1, 0x11000000};
  const int steps = 1 + static_cast<int>(pick(4));
  for (int s = 0; s < steps; ++s) {
    switch (pick(7)) {
      case 0:  // a bit
        if (!file.empty()) file[pick(file.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:  // a byte
        if (!file.empty()) file[pick(file.size())] = static_cast<char>(random());
        break;
      case 2: {  // an interesting word at a word's place
        const uint32_t word = kWords[pick(std::size(kWords))];
        const size_t at = 4 * pick(file.size() / 4 + 1);
        if (at + 4 > file.size()) file.resize(at + 4);
        std::memcpy(file.data() + at, &word, sizeof word);
        break;
      }
      case 3:  // cut
        file.resize(pick(file.size() + 1));
        break;
      case 4: {  // more records
        const uint32_t record[2] = {pick(2) ? FrequencyItemId : static_cast<uint32_t>(random()), static_cast<uint32_t>(random())};
        file.append(reinterpret_cast<const char*>(record), sizeof record);
        break;
      }
      case 5:  // a copy of a part of itself
        if (!file.empty()) {
          const size_t from = pick(file.size());
          file.insert(pick(file.size() + 1), file.substr(from, 1 + pick(file.size() - from)));
        }
        break;
      default:  // bytes at random
        file.append(1 + pick(16), static_cast<char>(random()));
        break;
    }
  }
}

// Every file of a folder, as bytes.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  const win32::FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
  if (!search) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::ifstream in(folder + "\\" + found.cFileName, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } while (FindNextFileA(search.Get(), &found));
  return files;
}

TEST(ProfileFileFuzz, EveryMutatedFileReadsAsTheFormatSaysAndAtOnce) {
  zrtest::ScratchProfileFolder folder;
  const unsigned runs = FromEnvironment("ZR_FUZZ_RUNS", DefaultRuns);
  const uint32_t seed = FromEnvironment("ZR_FUZZ_SEED", DefaultSeed);
  std::mt19937 random(seed);
  const std::vector<std::string> regressions = FilesIn(ZR_FUZZ_REGRESSIONS);
  const std::vector<std::string> seeds = Seeds();
  unsigned tried = 0, wrong = 0, hung = 0;
  const unsigned total = static_cast<unsigned>(regressions.size()) + runs;
  for (unsigned i = 0; i < total && wrong == 0 && hung == 0; ++i) {
    std::string file;
    if (i < regressions.size()) {
      file = regressions[i];
    } else {
      file = seeds[random() % seeds.size()];
      Mutate(file, random);
    }
    folder.WriteBytes("Fuzz.oc", file);
    const auto started = std::chrono::steady_clock::now();
    const uint32_t value = ReadProfileFileValue("Fuzz");
    const auto took = std::chrono::steady_clock::now() - started;
    ++tried;
    if (value != ModelValue(file)) {
      ++wrong;
      ADD_FAILURE() << "input " << i << " (seed " << seed << ", " << file.size() << " bytes) read as " << value
                    << ", the format says " << ModelValue(file) << "; keep it in fuzz/regressions/profile-file";
    }
    if (took > HangLimit) {
      ++hung;
      ADD_FAILURE() << "input " << i << " (seed " << seed << ") took "
                    << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
  }
  std::cout << "profile-file reader: " << tried << " inputs tried (" << regressions.size()
            << " kept from earlier failures), " << wrong << " read wrong, " << hung << " hung\n";
}

}  // namespace
