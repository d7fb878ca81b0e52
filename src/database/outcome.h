#pragma once

// What a storage operation gives back when the stored data can refuse it: its value, or the
// notice that tells the user why there is none. Storage shows nothing itself; the caller shows
// the notice. A statement that fails throws DatabaseError instead.

#include <optional>
#include <stdexcept>
#include <string>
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
    explicit operator bool() const { return has_value(); }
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

// The notice of a statement that failed, as the user has always seen it.
inline constexpr const char* kStatementFailedNotice = "ERROR";

}  // namespace quorvel
