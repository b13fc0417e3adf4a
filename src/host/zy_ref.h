// Holds one reference to a reference-counted platform object and drops it
// when the scope ends, so that every reference a step obtains is released
// before the step returns.

#ifndef TESSEL_SRC_HOST_ZY_REF_H_
#define TESSEL_SRC_HOST_ZY_REF_H_

namespace tessel::internal {

template <typename T>
class ZyRef {
 public:
  ZyRef() = default;
  ZyRef(const ZyRef&) = delete;
  ZyRef& operator=(const ZyRef&) = delete;
  ~ZyRef() {
    if (ptr_ != nullptr) ptr_->Release();
  }

  // The address to hand to an operation that fills the pointer. REQUIRES:
  // the holder is empty.
  T** Out() { return &ptr_; }
  // The same, for operations that take the address as void**.
  void** OutVoid() { return reinterpret_cast<void**>(&ptr_); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace tessel::internal

#endif  // TESSEL_SRC_HOST_ZY_REF_H_
