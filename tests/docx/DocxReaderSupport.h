// Running an independent reader (python-docx) over an export: a script of the test's own gets
// the package's path and prints what the reader makes of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace nubo::testing {

constexpr const char* kPython = "/usr/bin/python3";

inline bool HasReader() {
  return std::system((std::string(kPython) + " -c 'import docx' > /dev/null 2>&1").c_str()) == 0;
}

// The script's output (and its errors) over the package's bytes.
inline std::string RunReader(const std::string& bytes, const char* script) {
  // A folder of each test's own: tests run side by side.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("docx-reader-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "read.py") << script;
  std::ofstream(folder / "out.docx", std::ios::binary) << bytes;
  const std::string command =
      std::string(kPython) + " " + (folder / "read.py").string() + " " + (folder / "out.docx").string() + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  return output;
}

}  // namespace nubo::testing
