/*
 * Checks the tick clock, the raw memory blocks and the process object that holds the host's
 * localizer. The clock and the process object are shared by the whole program, so each test that
 * changes one puts it back before it ends.
 */
#include "toolbox/core/VSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "toolbox/core/VMemory.h"
#include "toolbox/core/VProcess.h"

namespace nubo {
namespace {

TEST(VSystem, TicksComeFromTheSystemClockUnlessATestSetsThem) {
  uLONG8 first = VSystem::GetCurrentTicks();
  uLONG8 second = VSystem::GetCurrentTicks();
  EXPECT_GE(second, first);
  EXPECT_NE(first, 0u);

  std::atomic<uLONG8> clock{(uLONG8(1) << 32) + 5};  // just past a 32-bit wrap
  VSystem::SetTickSourceForTesting([&] { return clock.load(); });
  EXPECT_EQ(VSystem::GetCurrentTicks(), (uLONG8(1) << 32) + 5);
  // GetTickCount keeps the low 32 bits: 2^32 + 5 gives 5.
  EXPECT_EQ(VSystem::GetTickCount(), 5u);
  uLONG start = VSystem::GetTickCount();
  clock += 500;
  EXPECT_EQ(static_cast<uLONG>(VSystem::GetTickCount() - start), 500u);

  // The source refers to the local clock, so it must be removed before this function returns.
  VSystem::SetTickSourceForTesting(nullptr);
  uLONG8 restored = VSystem::GetCurrentTicks();
  EXPECT_GE(restored, second);
  EXPECT_LT(restored - second, uLONG8(60) * 60 * 1000) << "back on the system clock";
}

TEST(VMemory, GivesBlocksOrNull) {
  constexpr VSize kInfoBlockSize = 52;
  void* block = VMemory::NewPtr(kInfoBlockSize, FourCC("comp"));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, kInfoBlockSize);
  VMemory::DisposePtr(block);

  // A size of zero still gives a block of its own, to be disposed of like any other; only the
  // negative size gives null.
  void* empty = VMemory::NewPtr(0, FourCC("comp"));
  EXPECT_NE(empty, nullptr);
  VMemory::DisposePtr(empty);
  EXPECT_EQ(VMemory::NewPtr(-1, FourCC("comp")), nullptr);
  VMemory::DisposePtr(nullptr);
}

class NamedLocalizer : public ILocalizer {
 public:
  bool LocalizeStringWithKey(const VString&, VString&) const override { return false; }
  bool LocalizeErrorMessage(VError, VString&) const override { return false; }
  VString GetLanguage() const override { return "fr"; }
};

TEST(VProcess, HoldsTheHostsLocalizer) {
  NamedLocalizer localizer;
  EXPECT_EQ(&VProcess::Get(), &VProcess::Get());
  EXPECT_EQ(VProcess::Get().GetLocalizer(), nullptr);
  VProcess::Get().SetLocalizer(&localizer);
  ASSERT_EQ(VProcess::Get().GetLocalizer(), &localizer);
  EXPECT_EQ(VProcess::Get().GetLocalizer()->GetLanguage(), VString("fr"));
  // The process object keeps a plain pointer to a local object, so it must let go before that
  // object dies.
  VProcess::Get().SetLocalizer(nullptr);
  EXPECT_EQ(VProcess::Get().GetLocalizer(), nullptr);
}

}  // namespace
}  // namespace nubo
