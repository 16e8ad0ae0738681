// The toolbox's object model: the common base, reference counting and the one smart pointer.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "toolbox/core/Types.h"

namespace nubo {

class VObject {
 public:
  VObject() = default;
  VObject(const VObject&) = default;
  VObject& operator=(const VObject&) = default;
  virtual ~VObject() = default;
};

// A counted object. It starts with one reference, owned by whoever created it.
class IRefCountable {
 public:
  IRefCountable() = default;
  IRefCountable(const IRefCountable&) : fRefCount(1) {}
  IRefCountable& operator=(const IRefCountable&) { return *this; }
  virtual ~IRefCountable() = default;

  virtual sLONG Retain(const char* debugInfo = nullptr) const {
    return fRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  virtual sLONG Release(const char* debugInfo = nullptr) const {
    sLONG count = fRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
      auto* self = const_cast<IRefCountable*>(this);
      self->ReleaseDependencies();
      self->DoOnRefCountZero();
    }
    return count;
  }
  // Drops the references this object holds on others, before it is destroyed.
  virtual void ReleaseDependencies() {}
  virtual void DoOnRefCountZero() { delete this; }

  sLONG GetRefCount() const { return fRefCount.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<sLONG> fRefCount{1};
};

// Holds one reference to a counted object. Adopt() takes over a creation reference;
// the constructor from a raw pointer adds one of its own.
template <class T>
class VRefPtr {
 public:
  VRefPtr() = default;
  VRefPtr(std::nullptr_t) {}
  explicit VRefPtr(T* object) : fObject(object) {
    if (fObject) fObject->Retain();
  }
  VRefPtr(const VRefPtr& other) : VRefPtr(other.fObject) {}
  VRefPtr(VRefPtr&& other) noexcept : fObject(std::exchange(other.fObject, nullptr)) {}
  template <class U>
  VRefPtr(const VRefPtr<U>& other) : VRefPtr(other.Get()) {}
  template <class U>
  VRefPtr(VRefPtr<U>&& other) noexcept : fObject(other.Forget()) {}
  ~VRefPtr() { Clear(); }

  VRefPtr& operator=(VRefPtr other) noexcept {
    std::swap(fObject, other.fObject);
    return *this;
  }

  static VRefPtr Adopt(T* object) {
    VRefPtr ptr;
    ptr.fObject = object;
    return ptr;
  }

  void Clear() {
    if (T* object = std::exchange(fObject, nullptr)) object->Release();
  }
  // Hands the held reference to the caller.
  [[nodiscard]] T* Forget() { return std::exchange(fObject, nullptr); }

  T* Get() const { return fObject; }
  T* operator->() const { return fObject; }
  T& operator*() const { return *fObject; }
  explicit operator bool() const { return fObject != nullptr; }
  bool operator==(const VRefPtr& other) const = default;
  bool operator==(const T* other) const { return fObject == other; }

 private:
  T* fObject = nullptr;
};

template <class T, class... Args>
VRefPtr<T> MakeRef(Args&&... args) {
  return VRefPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace nubo
