#include "settings/password.h"

#include <sodium.h>

#include <stdexcept>

namespace quorvel {

namespace {

void InitSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("パスワードを扱えません (libsodium)");
}

}  // namespace

std::string HashPassword(const std::string& password) {
    InitSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("パスワードを保存できません (メモリが足りません)");
    }
    return hash;
}

bool IsPasswordHash(const std::string& stored) {
    return stored.starts_with("$argon2");
}

bool PasswordMatches(const std::string& stored, const std::string& answer) {
    if (stored.empty()) return answer.empty();
    if (!IsPasswordHash(stored)) return answer == stored;
    InitSodium();
    return crypto_pwhash_str_verify(stored.c_str(), answer.data(), answer.size()) == 0;
}

}  // namespace quorvel
