#pragma once

// The start-up password is kept only as a salted slow hash, so the settings file never shows
// it. Settings files of older installations may still hold it as typed.

#include <cstddef>
#include <optional>
#include <string>

namespace quorvel {

// The longest password, in characters.
inline constexpr std::size_t kPasswordLimit = 64;

// Why a new password cannot be taken: empty, longer than kPasswordLimit characters, or not text
// a keyboard types (not UTF-8, or holding control characters); nullopt when it can.
std::optional<std::string> PasswordProblem(const std::string& password);

// A new salted hash of the password (an "$argon2id$..." text). Throws std::runtime_error when
// the machine cannot spare the memory the hash needs.
std::string HashPassword(const std::string& password);

// Whether the stored text is a hash made by HashPassword (and not a password as typed).
bool IsPasswordHash(const std::string& stored);

// Whether the answer is the password: checked against the hash, or compared with a password
// still stored as typed. An empty stored text means no password: only an empty answer matches.
bool PasswordMatches(const std::string& stored, const std::string& answer);

}  // namespace quorvel
