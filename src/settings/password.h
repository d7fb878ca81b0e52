#pragma once

// The start-up password is kept only as a salted slow hash, so the settings file never shows
// it. Settings files of older installations may still hold it as typed.

#include <string>

namespace quorvel {

// A new salted hash of the password (an "$argon2id$..." text). Throws std::runtime_error when
// the machine cannot spare the memory the hash needs.
std::string HashPassword(const std::string& password);

// Whether the stored text is a hash made by HashPassword (and not a password as typed).
bool IsPasswordHash(const std::string& stored);

// Whether the answer is the password: checked against the hash, or compared with a password
// still stored as typed. An empty stored text means no password: only an empty answer matches.
bool PasswordMatches(const std::string& stored, const std::string& answer);

}  // namespace quorvel
