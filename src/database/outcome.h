#pragma once

// What a storage operation gives back when the stored data can refuse it: its value, or the
// notice that tells the user why there is none. Storage shows nothing itself; the caller shows
// the notice. A statement that fails throws DatabaseError instead.

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace quorvel {

// The notice of a refused operation.
struct Refusal {
    std::string notice;
};

template <typename T>
class Outcome {
  public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Refusal refusal) : notice_(std::move(refusal.notice)) {}

    bool has_value() const { return value_.has_value(); }
    // Not for an outcome of a bool, where it would read as the value.
    explicit operator bool() const requires(!std::is_same_v<T, bool>) { return has_value(); }
    const T& value() const {
        if (!value_) throw std::logic_error("refused: " + notice_);
        return *value_;
    }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty when there is a value.
    const std::string& notice() const { return notice_; }

  private:
    std::optional<T> value_;
    std::string notice_;
};

// A write that either happened or failed. A failure carries the notice that tells the user what
// could not be done and why (DatabaseError::notice); storage that answers whether it wrote gives
// back this, never a bare false.
class Written {
  public:
    Written() = default;
    static Written Failed(std::string notice) {
        Written failed;
        failed.notice_ =
            notice.empty() ? "データベースに書き込めませんでした。" : std::move(notice);
        return failed;
    }
    explicit operator bool() const { return notice_.empty(); }
    // Empty when the write happened.
    const std::string& notice() const { return notice_; }

  private:
    std::string notice_;
};

}  // namespace quorvel
