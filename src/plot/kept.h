// What drawings keep from one to the next: threads, buffers and records
// that cost page faults and system calls when they are made, and nothing
// once they are there.
#pragma once

#include <memory>
#include <mutex>

namespace orvana {

// Lends the program's one T to one user at a time. A user who finds it lent
// (a drawing that runs while another does) gets a T of its own, dropped
// when done.
template <class T>
class Kept {
 public:
  Kept() {
    const std::lock_guard lock(mutex_);
    if (lent_) {
      own_ = std::make_unique<T>();
      object_ = own_.get();
      return;
    }
    if (!kept_) kept_ = std::make_unique<T>();
    lent_ = true;
    object_ = kept_.get();
  }
  ~Kept() {
    if (own_) return;
    const std::lock_guard lock(mutex_);
    lent_ = false;
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  inline static std::mutex mutex_;
  inline static std::unique_ptr<T> kept_;  // guarded by mutex_, as is the next
  inline static bool lent_ = false;
  std::unique_ptr<T> own_;
  T* object_;
};

}  // namespace orvana
