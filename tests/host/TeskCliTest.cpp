#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CommandResult {
  int status;
  std::string output;
};

CommandResult RunTesk(const std::string& arguments) {
  std::string command = std::string(TESK_BINARY_DIR) + "/tesk " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  CommandResult run{-1, ""};
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TeskCli, AnswersHelpVersionAndBadUsage) {
  CommandResult help = RunTesk("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage"), std::string::npos) << help.output;
  CommandResult version = RunTesk("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("tesk ", 0), 0u) << version.output;
  EXPECT_EQ(RunTesk("--no-such-option").status, 2);
}

TEST(TeskCli, LoadsTheComponentFromAnyDirectory) {
  CommandResult run = RunTesk("");
  EXPECT_EQ(run.status, 0) << run.output;
  std::string command = "cd / && " + std::string(TESK_BINARY_DIR) + "/tesk 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
