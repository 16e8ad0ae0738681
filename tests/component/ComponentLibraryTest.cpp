/*
 * Checks the entry points through which a host registers the library, creates components and asks
 * whether it may unload. The tests share one process and the state inside the library, so those
 * that need a registered library call RegisterBare() first, and the state before any registration
 * is examined in a child process. The last test goes through VComponentManager instead and follows
 * the library's reference count while components come and go.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "tests/component/TeskLibrary.h"

namespace nubo::testing {
namespace {

TEST(ComponentLibrary, AnswersNothingBeforeRegistration) {
  // A fresh process: no library object exists until the first 'regs'.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, because a failed expectation inside it would not
  // reach the parent. The threadsafe style runs the test program again for the child, so
  // registrations made by other tests in this process are not inherited.
  EXPECT_EXIT(
      {
        bool ok = !Entry().canUnloadLibrary() && Entry().main(kLeav, nullptr) == kToolboxErrorLibraryMessage &&
                  Entry().createComponent(kTeskComponentType, kComponentGroupExtended) == nullptr;
        OsType type = 0;
        ok = ok && !Entry().getNthComponentType(1, type);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ComponentLibrary, RegistersTwoTypesAndRefusesOtherMessages) {
  RegisterBare();
  OsType type = 0;
  ASSERT_TRUE(Entry().getNthComponentType(1, type));
  EXPECT_EQ(type, FourCC("tes0"));
  ASSERT_TRUE(Entry().getNthComponentType(2, type));
  EXPECT_EQ(type, FourCC("tes1"));
  // Component types are counted from 1, so 0 and 3 are the nearest positions outside the two that
  // exist.
  EXPECT_FALSE(Entry().getNthComponentType(0, type));
  EXPECT_FALSE(Entry().getNthComponentType(3, type));
  EXPECT_EQ(Entry().main(FourCC("xxxx"), nullptr), MakeError(FourCC("nubo"), 1008));
  EXPECT_EQ(Entry().main(kLeav, nullptr), VE_OK);
  EXPECT_TRUE(Entry().canUnloadLibrary());  // no host library was recorded
}

TEST(ComponentLibrary, CreatesOnlyListedTypesInKnownGroups) {
  RegisterBare();
  struct Case {
    OsType type, group;
    bool made;
  } cases[] = {
      {FourCC("tes1"), FourCC("EEEE"), true},  {FourCC("tes0"), FourCC("BBBB"), true},
      {FourCC("tes1"), FourCC("BBBB"), true},  {FourCC("tes1"), FourCC("XXXX"), false},
      {FourCC("tes2"), FourCC("EEEE"), false}, {FourCC("tes0"), 0, false},
  };
  for (const Case& c : cases) {
    CComponent* component = Entry().createComponent(c.type, c.group);
    EXPECT_EQ(component != nullptr, c.made) << std::hex << c.type << " " << c.group;
    if (component) {
      EXPECT_EQ(component->GetComponentType(), c.type);
      // The group asked for only decides whether a component is made; one created through "BBBB"
      // still reports "EEEE".
      EXPECT_EQ(component->GetComponentGroup(), FourCC("EEEE"));
      component->Release();
    }
  }
}

TEST(ComponentLibrary, LockCountIsNotClamped) {
  RegisterBare();
  // The count goes 1, 0, -1 and back to 0, and components are made only at exactly 0. The last
  // lock() is thus what allows creation again, for this test and for those that run after it in
  // the same process.
  Entry().lock();
  EXPECT_EQ(Create(kTeskComponentType), nullptr);
  Entry().unlock();
  Entry().unlock();  // -1: still refused
  EXPECT_EQ(Create(kTeskComponentType), nullptr);
  Entry().lock();
  CTesk* tesk = Create(kTeskComponentType);
  ASSERT_NE(tesk, nullptr);
  tesk->Release();
}

TEST(ComponentLibrary, MayUnloadOnlyWithoutLiveComponents) {
  // The component manager holds one reference to the library per component type; the host
  // keeps none of its own. Every live component adds one.
  VString message;
  VLibrary* library = VLibrary::Load(VString(TESK_LIBRARY_PATH), &message);
  ASSERT_NE(library, nullptr) << message.ToUTF8();
  ASSERT_TRUE(VComponentManager::RegisterComponentLibrary(library));
  // Gives up the reference from Load(). The pointer stays usable because the manager's two
  // references, one per component type, keep the object alive.
  library->Release();
  ASSERT_EQ(library->GetRefCount(), 2);
  EXPECT_TRUE(Entry().canUnloadLibrary());

  // Components made and dropped on many threads leave the count where it was.
  constexpr int kThreads = 8, kRounds = 50;
  std::vector<std::thread> threads;
  std::atomic<int> made{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        // Odd and even rounds alternate between the two types, so both are created concurrently. A
        // failed creation is not reported here but shows up as a total below 8 * 50 = 400.
        CComponent* c =
            VComponentManager::RetainComponent(i % 2 ? kTeskComponentType : kTeskComponentType10, kComponentGroupBasic);
        if (c) {
          ++made;
          c->Release();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(made.load(), kThreads * kRounds);
  EXPECT_EQ(library->GetRefCount(), 2);

  CComponent* tesk = VComponentManager::RetainComponent(kTeskComponentType, kComponentGroupExtended);
  ASSERT_NE(tesk, nullptr);
  EXPECT_EQ(library->GetRefCount(), 3);
  EXPECT_FALSE(Entry().canUnloadLibrary());
  tesk->Release();
  EXPECT_TRUE(Entry().canUnloadLibrary());
  // Unregistering drops the manager's references, which may be the last ones. This extra reference
  // keeps the object alive through that call, and the Release() after it ends the test's use.
  library->Retain();
  VComponentManager::UnRegisterComponentLibrary(library);
  library->Release();
}

}  // namespace
}  // namespace nubo::testing
