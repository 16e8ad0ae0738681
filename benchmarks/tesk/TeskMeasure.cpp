// tesk-measure: what Google Benchmark's loops do not show, measured as the host drives the
// component. Each command prints one line of JSON.
//
//   tesk-measure threads FILE.html THREADS ROUNDS
//       THREADS documents opened from FILE, each exported ROUNDS times to memory: first all on
//       one thread, then each on a thread of its own. Prints both times and the throughput of
//       the threads against the one; and, since a busy machine lends the threads fewer cores,
//       the processor time of each phase (equal when the threads add no work of their own) and
//       how often the threads waited (voluntary context switches: a lock they queue on).
//   tesk-measure repeat FILE.html OUT.docx COUNT
//       COUNT conversions in one process, each as `tesk convert FILE OUT` does it: the file
//       opened, saved as .docx, and the document let go. Prints the resident memory after the
//       first, the 100th and the last conversion.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/HostDocuments.h"
#include "host/HostLoader.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

constexpr int kExitUsage = 2;
constexpr sLONG kExportLevel = 6;  // as tesk convert writes a .docx
constexpr long kMemoryCheckpoint = 100;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's resident memory now, in MB, from /proc/self/statm (pages).
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Usage {
  double cpuSeconds = 0;
  long waits = 0;
};

Usage GetUsage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Exports the document `rounds` times; false when one export failed.
bool ExportRounds(ITeskIntf& document, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    VMemoryBuffer docx;
    if (!document.ExportDocx(&docx, kExportLevel, 0, nullptr)) return false;
  }
  return true;
}

int MeasureThreads(CTesk& tesk, const char* path, int threads, int rounds) {
  const VString html = VDocHTMLParserSerializer::DecodeHTMLBytes(ReadFile(path));
  std::vector<host::HostDocument> documents;
  documents.reserve(static_cast<size_t>(threads));
  for (int i = 0; i < threads; ++i)
    documents.push_back(host::WrapDocument(tesk, tesk.CreateDocumentObjectFromHTML(html, nullptr)));
  for (const host::HostDocument& document : documents)
    if (!document) return 1;
  ExportRounds(*documents[0].document, 1);  // warms the font and picture stores

  auto start = std::chrono::steady_clock::now();
  const Usage beforeOne = GetUsage();
  bool ok = true;
  for (const host::HostDocument& document : documents) ok = ExportRounds(*document.document, rounds) && ok;
  const double oneThread = SecondsSince(start);
  const Usage afterOne = GetUsage();

  start = std::chrono::steady_clock::now();
  std::vector<char> results(documents.size(), 0);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < documents.size(); ++i)
    workers.emplace_back([&, i] { results[i] = ExportRounds(*documents[i].document, rounds) ? 1 : 0; });
  for (std::thread& worker : workers) worker.join();
  const double manyThreads = SecondsSince(start);
  const Usage afterMany = GetUsage();
  for (char result : results) ok = ok && result != 0;

  std::printf(
      "{\"threads\": %d, \"exports\": %d, \"oneThreadSeconds\": %.4f, \"threadsSeconds\": %.4f, "
      "\"speedup\": %.2f, \"oneThreadCPUSeconds\": %.4f, \"threadsCPUSeconds\": %.4f, \"threadWaits\": %ld, "
      "\"ok\": %s}\n",
      threads, threads * rounds, oneThread, manyThreads, oneThread / manyThreads,
      afterOne.cpuSeconds - beforeOne.cpuSeconds, afterMany.cpuSeconds - afterOne.cpuSeconds,
      afterMany.waits - afterOne.waits, ok ? "true" : "false");
  return ok ? 0 : 1;
}

int MeasureRepeat(CTesk& tesk, const char* input, const char* output, long count) {
  double afterFirst = 0, afterCheckpoint = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long conversion = 1; conversion <= count; ++conversion) {
    {
      host::HostDocument document = host::OpenDocument(tesk, VString::FromUTF8(input), &tesk);
      if (!document || !host::SaveDocument(*document.document, VString::FromUTF8(output), &tesk)) {
        std::cerr << "tesk-measure: conversion " << conversion << " failed: " << host::TakeErrorMessages().ToUTF8()
                  << "\n";
        return 1;
      }
    }
    if (conversion == 1) afterFirst = ResidentMB();
    if (conversion == kMemoryCheckpoint) afterCheckpoint = ResidentMB();
  }
  std::printf(
      "{\"conversions\": %ld, \"seconds\": %.3f, \"rssAfterFirstMB\": %.1f, \"rssAfter100MB\": %.1f, "
      "\"rssAfterLastMB\": %.1f}\n",
      count, SecondsSince(start), afterFirst, afterCheckpoint, ResidentMB());
  return 0;
}

int Usage() {
  std::cerr << "usage: tesk-measure threads FILE.html THREADS ROUNDS\n"
               "       tesk-measure repeat FILE.html OUT.docx COUNT\n";
  return kExitUsage;
}

}  // namespace
}  // namespace nubo

int main(int argc, char** argv) {
  using namespace nubo;
  const std::string command = argc > 1 ? argv[1] : "";
  const bool threads = command == "threads" && argc == 5 && std::atoi(argv[3]) > 0 && std::atoi(argv[4]) > 0;
  const bool repeat = command == "repeat" && argc == 5 && std::atol(argv[4]) > 0;
  if (!threads && !repeat) return Usage();
  host::HostLoader loader;
  VString message;
  if (!loader.Load(host::DefaultComponentLibraryPath(), message)) {
    std::cerr << "tesk-measure: cannot load the component: " << message.ToUTF8() << "\n";
    return 1;
  }
  CTesk* tesk = loader.CreateTesk();
  if (!tesk) return 1;
  const int result = threads ? MeasureThreads(*tesk, argv[2], std::atoi(argv[3]), std::atoi(argv[4]))
                             : MeasureRepeat(*tesk, argv[2], argv[3], std::atol(argv[4]));
  tesk->Release();
  return result;
}
